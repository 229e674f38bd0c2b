#pragma once
// The application: shows the main dialog modally and ends when it closes.
#include <QApplication>

namespace rendalix::app {

class CRendalixSmallApp : public QApplication {
    Q_OBJECT

  public:
    CRendalixSmallApp(int& argc, char** argv);

    // Runs the main dialog until the user closes it. Returns false: there is
    // no further event loop, the application ends with the dialog.
    bool InitInstance();
};

}  // namespace rendalix::app
