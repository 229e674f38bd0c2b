#include "app/conversion_log.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "app/qt_text.h"

namespace rendalix::app {

QString ToDisplayLineBreaks(std::u16string_view text) {
    return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void SetLogText(QPlainTextEdit& log, std::u16string_view text) {
    log.setPlainText(ToDisplayLineBreaks(text));
}

void AppendToLog(QPlainTextEdit& log, std::u16string_view text) {
    // A cursor of its own, so that the user's selection stays where it is.
    QTextCursor end(log.document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToDisplayLineBreaks(text));
}

void ScrollLogToEnd(QPlainTextEdit& log) {
    QScrollBar* bar = log.verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace rendalix::app
