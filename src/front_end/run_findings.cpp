/*
 * Collects, template by template, what a run left out, and turns it into the block that
 * DialogCommands appends to the log. TemplateDone receives the facts of one template and adds one
 * finished line for each unfilled entry and each static file that did not arrive. A template with
 * nothing to report adds no line, so an empty list means there is nothing to show.
 */
#include "front_end/run_findings.h"

#include <string_view>

#include "platform/path.h"

namespace rendalix::front_end {

namespace {

using conversion::StaticFileOutcome;
using document::UnfilledReason;

// The digits are plain ASCII, so widening them one by one gives correct UTF-16.
std::u16string DecimalText(int number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// The section that describes a map entry: a picture section names its
// bookmark in a line of its own; any other section is named like it.
std::u16string SectionOf(std::u16string_view key,
                         const std::vector<description::PictureEntry>& pictures) {
    // The first picture with the key decides: key LOGO on picture number 3 gives "Picture3", the
    // section name to look for in the description.
    for (const description::PictureEntry& picture : pictures) {
        if (picture.key == key) return u"Picture" + DecimalText(picture.number);
    }
    return std::u16string(key);
}

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

constexpr std::u16string_view kLinesLeftOut = u"; its lines are not in the result";

// What became of the entry, after "section [S] ".
std::u16string UnfilledText(const document::UnfilledEntry& entry, std::u16string_view document) {
    // The key and the document are copied into strings because a string view can't be joined with
    // +.
    const std::u16string key(entry.key);
    const std::u16string in = u" in " + std::u16string(document);
    switch (entry.reason) {
        case UnfilledReason::NotInDocument:
            return u"found no bookmark " + key + in;
        case UnfilledReason::NameNotWritable:
            return u"names bookmark " + key + u", a name no bookmark can hold";
        case UnfilledReason::MarkersNotGroups:
            return u"found bookmark " + key + in +
                   u" in a form that word processors don't see, and left it as it was";
        case UnfilledReason::FilledByAnotherEntry:
            return u"found bookmark " + key + in + u" filled by another section";
        // Leaves the switch for the text below it, which also gives the function a return value on
        // every path.
        case UnfilledReason::KindHasNoBookmarks:
            break;
    }
    return u"found no bookmark " + key + u": " + std::u16string(document) +
           u" is neither RTF nor HTML";
}

const char16_t* StaticFileText(StaticFileOutcome outcome) {
    switch (outcome) {
        case StaticFileOutcome::Missing:
            return u" is missing";
        case StaticFileOutcome::Refused:
            return u" would lie outside the result folder and was not copied";
        case StaticFileOutcome::NotCopied:
            return u" could not be copied";
        case StaticFileOutcome::Copied:
        case StaticFileOutcome::AlreadyPresent:
            break;
    }
    // Null means there is nothing to report; TemplateDone tests for it and adds no line.
    return nullptr;
}

}  // namespace

void RunFindings::TemplateDone(const conversion::TemplateFacts& facts) {
    const std::u16string name = std::u16string(facts.displayName) + u": ";
    const std::u16string_view document = FileNameOf(facts.document.documentPath);
    for (const document::UnfilledEntry& entry : facts.document.unfilled) {
        // A full line reads "A.INI: section [Picture3] found no bookmark LOGO in A.RTF; its lines
        // are not in the result".
        m_lines.push_back(name + u"section [" + SectionOf(entry.key, facts.pictures) + u"] " +
                          UnfilledText(entry, document) + std::u16string(kLinesLeftOut));
    }
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        if (const char16_t* text = StaticFileText(file.outcome)) {
            m_lines.push_back(name + u"static file " + std::u16string(file.name) + text);
        }
    }
}

std::u16string RunFindings::LogBlock() const {
    if (m_lines.empty()) return {};
    std::u16string block = u"\r\nCheck these templates:";
    // The break comes before each line, not after it, so the block starts on a new line of the log
    // and ends without an empty one.
    for (const std::u16string& line : m_lines) block += u"\r\n" + line;
    return block;
}

}  // namespace rendalix::front_end
