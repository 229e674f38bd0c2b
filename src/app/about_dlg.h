#pragma once
// The About box: the program's name and version, a one-line notice and OK.
#include <QDialog>
#include <optional>

#include "app/dialog_units.h"

namespace rendalix::app {

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    // `units` are the owner's when it is drawn at a scale of its own; the
    // box takes the owner's font too when its texts fit in it.
    explicit CAboutDlg(QWidget* owner = nullptr, std::optional<DialogUnits> units = std::nullopt);
};

}  // namespace rendalix::app
