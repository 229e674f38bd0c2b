#pragma once
// The conversion log as the dialog shows it. The engine writes Windows line
// breaks ("\r\n"); the log shows them as plain line breaks.
#include <QString>
#include <string_view>

class QPlainTextEdit;

namespace rendalix::app {

QString ToDisplayLineBreaks(std::u16string_view text);

void SetLogText(QPlainTextEdit& log, std::u16string_view text);
// Inserts at the end, without a line break of its own; the cost is that of
// the appended text, whatever the log already holds.
void AppendToLog(QPlainTextEdit& log, std::u16string_view text);
void ScrollLogToEnd(QPlainTextEdit& log);

}  // namespace rendalix::app
