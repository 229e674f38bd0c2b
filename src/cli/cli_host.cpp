/*
 * Keeps the run's log unchanged in memory while printing it with plain line feeds. The caller ends
 * with FinishOutput, which releases a carriage return still held back.
 */
#include "cli/cli_host.h"

#include <utility>

#include "platform/text_encoding.h"

namespace rendalix::cli {

CliHost::CliHost(std::vector<conversion::TemplateEntry> templates, std::u16string resultFolder,
                 std::ostream& out)
    : templates_(std::move(templates)), resultFolder_(std::move(resultFolder)), out_(out) {}

conversion::TemplateEntry CliHost::TemplateAt(std::size_t index) const {
    return templates_.at(index);
}

void CliHost::SetLogText(std::u16string_view text) {
    log_.assign(text);
    Print(text);
}

void CliHost::AppendToLog(std::u16string_view text) {
    log_.append(text);
    Print(text);
}

void CliHost::PumpMessages() {
    out_.flush();
}

void CliHost::FinishOutput() {
    if (pendingCarriageReturn_) out_ << '\r';
    pendingCarriageReturn_ = false;
    out_ << '\n';
    out_.flush();
}

void CliHost::Print(std::u16string_view text) {
    std::u16string lines;
    // The extra character is for a carriage return held back from the previous text.
    lines.reserve(text.size() + 1);
    for (const char16_t c : text) {
        // A carriage return waits for the next character, even across calls: "a\r" followed by
        // "\nb" prints "a\nb", while "a\rb" keeps its carriage return.
        if (pendingCarriageReturn_ && c != u'\n') lines += u'\r';
        pendingCarriageReturn_ = (c == u'\r');
        if (!pendingCarriageReturn_) lines += c;
    }
    out_ << platform::Utf16ToUtf8(lines);
}

}  // namespace rendalix::cli
