// Test entry point: the application object the program itself uses, on the
// offscreen platform unless a display is asked for, and a data folder of its
// own so that the default result folder never lands in the user's home, and
// a watch that fails a test at once when a window it didn't wait for opens.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include "app/app_test_support.h"
#include "app/rendalix_small_app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir dataHome;
    if (!dataHome.isValid()) return 1;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    rendalix::app::CRendalixSmallApp app(argc, argv);
    rendalix::testing::WatchForUnexpectedWindows();
    return RUN_ALL_TESTS();
}
