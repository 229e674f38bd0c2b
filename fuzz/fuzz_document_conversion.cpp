// Fuzzes the in-memory conversion of a template document.
//
// Input:
//   one byte for the document kind: 'R' RTF, 'H' HTML, anything else Other;
//   then, up to the first 0x1D byte, lines separated by "\n": the first is the
//   general properties text, each further one a map entry written as the key
//   and its lines separated by "\t" (at most kMaxEntries entries);
//   then the document's bytes.
// Keys, lines and the general properties text are wide: each byte is the code
// unit of that value, and 0xFF followed by two bytes is any code unit.
//
// Input starting with 'r' or 'h' instead: a hostile description of a real
// kind of template (hostile_values.h), RTF or HTML.
//
// Checks what a conversion must keep, with scanners, a tokenizer and text
// conversion of the tests' own (tests/document): a balanced RTF document
// stays balanced, every bookmark group or anchor start tag stays, every
// described bookmark holds its new content next to its markers, inserted text
// is written as text (RTF "\\", "\{", "\}"; HTML "&lt;", "&amp;"); where the
// plain conversion (every entry rescanning the document, nothing escaped)
// keeps all that too, the result is byte for byte the plain one. Text and
// names are checked against the tests' own writing, and no zero byte is
// ever inserted. And the rule, read by the tests' own RTF and HTML readers
// (reader_view.h): whatever the values hold, what a reader shows outside the
// filled bookmarks is what it showed before, no bookmark is lost, and each
// filled bookmark shows exactly its lines. And the
// round trip (tests/conversion/round_trip_property.h): the result, checked
// as a new-form template against the description, holds every section whose
// bookmark the document had, line by line, and the general properties text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/round_trip_property.h"
#include "description/description_analysis.h"
#include "document/conversion_properties.h"
#include "document/document_conversion.h"
#include "document/document_facts.h"
#include "document/hostile_values.h"
#include "document/narrow_text.h"
#include "document/reader_view.h"
#include "document/reference_conversion.h"
#include "fuzz_support.h"

namespace {

using rendalix::description::BookmarkSectionMap;
using rendalix::document::DocumentKind;
using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::Printable;
using rendalix::fuzz::TakeUntil;
using rendalix::fuzz::WideFromBytes;

constexpr std::size_t kMaxEntries = 16;

struct Case {
    DocumentKind kind = DocumentKind::Other;
    std::u16string generalProperties;
    rendalix::testing::OwnedSections sections;
    std::string document;
};

DocumentKind KindFromByte(char byte) {
    if (byte == 'R') return DocumentKind::Rtf;
    if (byte == 'H') return DocumentKind::Html;
    return DocumentKind::Other;
}

Case ParseCase(std::string_view input) {
    Case c;
    if (input.empty()) return c;
    c.kind = KindFromByte(input.front());
    input.remove_prefix(1);
    std::string_view header = TakeUntil(input, '\x1d');
    c.document = std::string(input);

    c.generalProperties = WideFromBytes(TakeUntil(header, '\n'));
    while (!header.empty() && c.sections.Map().size() < kMaxEntries) {
        std::string_view entry = TakeUntil(header, '\n');
        const std::u16string key = WideFromBytes(TakeUntil(entry, '\t'));
        std::vector<std::u16string> lines;
        while (!entry.empty()) lines.push_back(WideFromBytes(TakeUntil(entry, '\t')));
        // As in the analysis, the first entry made for a key stays.
        c.sections.Add(key, lines);
    }
    return c;
}

std::size_t ZeroBytes(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
}

// Text as the tests' own writing writes it, and names as their bytes.
void CheckNarrowText(const Case& c) {
    const auto check = [&](std::u16string_view text) {
        const std::string written = rendalix::document::ToNarrowText(text, c.kind);
        if (written != rendalix::document::properties::WrittenText(text, c.kind)) {
            Fail("the text " + Printable(text) + " was written as " + Printable(written));
        }
    };
    check(c.generalProperties);
    for (const auto& [key, lines] : c.sections.Map()) {
        check(key);
        for (const std::u16string_view line : lines) check(line);
        if (rendalix::document::ToNarrowName(key) !=
            rendalix::document::reference::NarrowName(key)) {
            Fail("the name " + Printable(key) + " is not searched for as its bytes");
        }
    }
}

// A hostile description when the input asks for one.
Case CaseFrom(std::string_view input) {
    if (input.empty() || (input.front() != 'r' && input.front() != 'h')) return ParseCase(input);
    const DocumentKind kind = input.front() == 'r' ? DocumentKind::Rtf : DocumentKind::Html;
    rendalix::fuzz::HostileCase hostile = rendalix::fuzz::HostileCaseFrom(kind, input.substr(1));
    return Case{kind, std::move(hostile.generalProperties), std::move(hostile.sections),
                std::move(hostile.document)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace document = rendalix::document;
    const Case c = CaseFrom(rendalix::fuzz::AsBytes(data, size));
    CheckNarrowText(c);

    document::DocumentFacts facts;
    const std::string result =
        document::ConvertDocument(c.document, c.kind, c.sections.Map(), c.generalProperties, &facts)
            .Joined();
    Check(ZeroBytes(result) <= ZeroBytes(c.document),
          "the result holds a zero byte that the document did not have");
    for (const std::string& violation : document::properties::Violations(
             c.document, c.kind, c.sections.Map(), c.generalProperties, result)) {
        Fail(violation + "; result: " + Printable(std::string_view(result).substr(0, 400)));
    }
    // The round trip: the result, read as a new-form template, holds every
    // section whose bookmark the document had, and the general properties.
    if (c.kind != DocumentKind::Other) {
        for (const std::string& violation : rendalix::testing::RoundTripViolations(
                 c.document, c.kind, c.sections.Map(), c.generalProperties, result)) {
            Fail(violation + "; result: " + Printable(std::string_view(result).substr(0, 400)));
        }
    }
    const bool hostile = size > 0 && (data[0] == 'r' || data[0] == 'h');
    if (hostile) {
        for (const std::string& change : document::reader::ChangesOutsideBookmarks(
                 c.document, c.kind, c.sections.Map(), result)) {
            Fail(change + "; result: " + Printable(std::string_view(result).substr(0, 600)));
        }
        for (const std::string& wrong : document::reader::FilledBookmarksShowingOtherText(
                 c.document, c.kind, c.sections.Map(), facts.filled, result)) {
            Fail(wrong + "; result: " + Printable(std::string_view(result).substr(0, 600)));
        }
    }
    if (c.kind == DocumentKind::Other) {
        Check(result == document::properties::WrittenText(c.generalProperties, c.kind) + c.document,
              "a document of another kind did not get the bare text before its first byte");
        return 0;
    }
    const std::string plain = document::reference::ConvertDocumentText(
        c.document, c.kind, c.sections.Map(), c.generalProperties);
    if (document::properties::PlainResultIsSound(c.document, c.kind, c.sections.Map(),
                                                 c.generalProperties, plain) &&
        result != plain) {
        Fail("the result differs from the plain one, which keeps the document whole: " +
             Printable(std::string_view(result).substr(0, 300)) + " against " +
             Printable(std::string_view(plain).substr(0, 300)));
    }
    return 0;
}
