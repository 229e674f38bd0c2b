// The dialogs on a screen too small for them at its scale: 1280 x 1024 or
// 1024 x 768 device pixels with the scale and the font resolution both
// doubled, which leaves 320 x 256 or 256 x 192 pixels of the dialog's own.
// Run by the ctest entries app_tests_doubled_scale and
// app_tests_doubled_scale_small, which set those screens up; skipped
// elsewhere.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QScreen>
#include <QTest>

#include "app/about_dlg.h"
#include "app/app_test_support.h"

namespace rendalix::testing {
namespace {

class DoubledScaleTest : public DialogTest {
  protected:
    void SetUp() override {
        if (dialog.screen()->devicePixelRatio() < 2.0) {
            GTEST_SKIP() << "needs the doubled-scale screen of app_tests_doubled_scale";
        }
    }

    QRect Available() const { return dialog.screen()->availableGeometry(); }
};

TEST_F(DoubledScaleTest, DialogOpensInsideTheScreenWithEveryControlReachable) {
    ASSERT_LE(Available().width(), 320);
    ASSERT_LE(Available().height(), 256);
    EXPECT_TRUE(Available().contains(dialog.frameGeometry()));
    // The window can still shrink to its minimum, which fits the screen.
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    EXPECT_LE(dialog.minimumWidth() + frame.width(), Available().width());
    EXPECT_LE(dialog.minimumHeight() + frame.height(), Available().height());
    // CONVERT! lies inside the window, clear of every other control.
    const QRect convert = dialog.GetDlgItem(1009)->geometry();
    EXPECT_TRUE(dialog.rect().contains(convert));
    EXPECT_EQ(OverlappingControls(dialog), QStringList{});
    ExpectTextsFit(dialog);
}

TEST_F(DoubledScaleTest, AboutBoxFitsTooInTheDialogsFont) {
    app::CAboutDlg about(&dialog, dialog.Units());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_LE(about.frameGeometry().width(), Available().width());
    EXPECT_LE(about.frameGeometry().height(), Available().height());
    EXPECT_EQ(about.font(), dialog.font());
    ExpectTextsFit(about);
}

// The desktop's folder and file dialogs (Qt's own here) open inside the
// screen's free area with their buttons in reach, in the dialog's font.
TEST_F(DoubledScaleTest, FolderAndFileDialogsFitTheScreen) {
    app::DesktopShellServices desktop;
    dialog.SetShellServices(&desktop);
    for (const int button : {1002, 1006}) {
        SCOPED_TRACE(button);
        bool seen = false;
        WhenReady([&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (chooser == nullptr || !QTest::qWaitForWindowExposed(chooser)) return false;
            seen = true;
            EXPECT_TRUE(Available().contains(chooser->frameGeometry()))
                << chooser->frameGeometry().width() << " x " << chooser->frameGeometry().height();
            auto* buttons = chooser->findChild<QDialogButtonBox*>();
            EXPECT_NE(buttons, nullptr);
            if (buttons != nullptr) {
                for (QAbstractButton* b : buttons->buttons()) {
                    const QRect inChooser(b->mapTo(chooser, QPoint(0, 0)), b->size());
                    EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
                    EXPECT_TRUE(chooser->rect().contains(inChooser)) << b->text().toStdString();
                }
            }
            EXPECT_EQ(QFontInfo(chooser->font()).pixelSize(), QFontInfo(dialog.font()).pixelSize());
            chooser->reject();
            return true;
        });
        Click(dialog, button);
        EXPECT_TRUE(seen);
    }
    dialog.SetShellServices(&shell);
}

}  // namespace
}  // namespace rendalix::testing
