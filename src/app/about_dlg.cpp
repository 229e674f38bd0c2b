/*
 * Builds a fixed-size box entirely in its constructor. The window is sized first, the two labels
 * and the button are then placed in dialog units, and the font is chosen last because the fit
 * check measures finished controls. OK closes the box through accept.
 */
#include "app/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/control_ids.h"
#include "app/dialog_controls.h"
#include "app/dialog_font.h"
#include "app/dialog_units.h"

namespace rendalix::app {

namespace {

// A fixed-size box with a title and a close button only.
constexpr Qt::WindowFlags kAboutFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

// Dialog template 100.
CAboutDlg::CAboutDlg(QWidget* owner, std::optional<DialogUnits> units)
    : QDialog(owner, kAboutFlags) {
    setWindowTitle(QStringLiteral("About RendalixSmall"));
    const DialogUnits du = units.value_or(DialogUnitsFor(*this));
    // At scale 1 this is 255 x 101 pixels: 170 * 6 / 4 = 255, and 62 * 13 / 8 = 100.75 rounds up.
    setFixedSize(du.Size(170, 62));
    AddStaticText(*this, QStringLiteral("versionLabel"),
                  QStringLiteral("RendalixSmall, Version " RENDALIX_SHORT_VERSION), du.Rect(42, 14, 114, 8));
    AddStaticText(*this, QStringLiteral("noticeLabel"),
                  QStringLiteral("Converts old report templates."), du.Rect(42, 26, 114, 8));
    QPushButton* ok = AddPushButton(*this, kIdOk, QStringLiteral("OK"), du.Rect(113, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Must follow the creation of the controls: EveryTextFits looks at direct children, and with
    // none it would accept whatever font it is given.
    if (owner != nullptr && EveryTextFits(*this, owner->font())) {
        setFont(owner->font());
    } else {
        ApplyFittingDialogFont(*this, du.Scale());
    }
    ok->setFocus();
}

}  // namespace rendalix::app
