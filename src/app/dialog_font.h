#pragma once
// The dialog font: the application's font family at the size of an 8-point
// dialog font, made smaller until every static text and button text of the
// dialog fits its control. The family and its width stay those of the
// application font, so that the dialogs look alike.
#include <QFont>

class QWidget;

namespace rendalix::app {

// Whether the control's text fits inside it when drawn in `font`. Controls
// that show no fixed text (edits, lists) always fit.
bool TextFitsControl(const QWidget& control, const QFont& font);

// Whether the texts of all the dialog's direct children fit in `font`.
bool EveryTextFits(const QWidget& dialog, const QFont& font);

// The largest candidate font in which every text of the dialog's direct
// children fits; the smallest candidate when none does.
QFont FittingDialogFont(const QWidget& dialog, double scale);

// Gives the dialog (and so its controls) and the tooltips the fitting font.
void ApplyFittingDialogFont(QWidget& dialog, double scale);

}  // namespace rendalix::app
