#include "app/dialog_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <climits>
#include <cmath>

namespace rendalix::app {

namespace {

// 8 points at 96 dpi, and the smallest size still worth reading.
constexpr int kLargestPixelSize = 11;
constexpr int kSmallestPixelSize = 7;
// Room a push button keeps above and below its text.
constexpr int kButtonVerticalPadding = 2;

bool LabelFits(const QLabel& label, const QFontMetrics& metrics) {
    const QRect box = label.contentsRect();
    if (!label.wordWrap()) {
        return metrics.horizontalAdvance(label.text()) <= box.width() &&
               metrics.height() <= box.height();
    }
    // Wrapped text fits when no single word is wider than the label and
    // all the lines together are not higher than it.
    const QStringList words = label.text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (metrics.horizontalAdvance(word) > box.width()) return false;
    }
    const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), INT_MAX / 2),
                                              Qt::AlignLeft | Qt::TextWordWrap, label.text());
    return needed.height() <= box.height();
}

bool ButtonFits(const QPushButton& button, const QFontMetrics& metrics) {
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    const QString text = QString(button.text()).remove(QLatin1Char('&'));
    return metrics.horizontalAdvance(text) + 2 * margin <= button.width() &&
           metrics.height() + 2 * kButtonVerticalPadding <= button.height();
}

QFont Candidate(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

bool EveryTextFits(const QWidget& dialog, const QFont& font) {
    const auto children = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
        if (!TextFitsControl(*child, font)) return false;
    }
    return true;
}

bool TextFitsControl(const QWidget& control, const QFont& font) {
    const QFontMetrics metrics(font);
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return LabelFits(*label, metrics);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return ButtonFits(*button, metrics);
    }
    return true;
}

QFont FittingDialogFont(const QWidget& dialog, double scale) {
    // Only smaller, never narrower: a condensed face would make the dialog
    // look unlike its About box and the desktop's file dialogs.
    const int largest = static_cast<int>(std::lround(kLargestPixelSize * scale));
    const int smallest = static_cast<int>(std::lround(kSmallestPixelSize * scale));
    for (int size = largest; size > smallest; --size) {
        const QFont font = Candidate(size);
        if (EveryTextFits(dialog, font)) return font;
    }
    return Candidate(smallest);
}

void ApplyFittingDialogFont(QWidget& dialog, double scale) {
    const QFont font = FittingDialogFont(dialog, scale);
    dialog.setFont(font);
    // Tooltips are windows of their own, drawn in the tooltip font.
    QToolTip::setFont(font);
}

}  // namespace rendalix::app
