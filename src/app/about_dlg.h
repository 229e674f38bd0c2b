#pragma once
// The About box: the program's name and version, a one-line notice and OK.
#include <QDialog>

namespace rendalix::app {

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* owner = nullptr);
};

}  // namespace rendalix::app
