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
// Checks that the conversion is the sequence of single bookmark replacements,
// each found by a scan of the whole document as the ones before it left it,
// followed by the one GENERAL_PROPERTIES block at its place, that Latin-1
// text is written byte for byte, and that no zero byte is ever inserted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/document_conversion.h"
#include "document/html_anchor_scanner.h"
#include "document/narrow_text.h"
#include "document/rtf_bookmark_scanner.h"
#include "fuzz_support.h"

namespace {

using rendalix::description::BookmarkSectionMap;
using rendalix::document::DocumentKind;
using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::IsLatin1WithoutNul;
using rendalix::fuzz::Latin1Bytes;
using rendalix::fuzz::Printable;
using rendalix::fuzz::TakeUntil;
using rendalix::fuzz::WideFromBytes;

constexpr std::size_t kMaxEntries = 16;

struct Case {
    DocumentKind kind = DocumentKind::Other;
    std::u16string generalProperties;
    BookmarkSectionMap map;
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
    while (!header.empty() && c.map.size() < kMaxEntries) {
        std::string_view entry = TakeUntil(header, '\n');
        const std::u16string key = WideFromBytes(TakeUntil(entry, '\t'));
        std::vector<std::u16string> lines;
        while (!entry.empty()) lines.push_back(WideFromBytes(TakeUntil(entry, '\t')));
        // As in the analysis, the first entry made for a key stays.
        c.map.try_emplace(key, std::move(lines));
    }
    return c;
}

std::size_t ZeroBytes(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
}

// Text written into a document: never a zero byte, and Latin-1 text without
// NUL byte for byte.
void CheckNarrowText(std::u16string_view text, const std::string& written, const char* what) {
    if (ZeroBytes(written) != 0) Fail(std::string(what) + " was written with a zero byte");
    if (IsLatin1WithoutNul(text) && written != Latin1Bytes(text)) {
        Fail(std::string(what) + " " + Printable(text) + " was written as " + Printable(written));
    }
}

std::optional<std::pair<std::size_t, std::size_t>> FindContent(std::string_view document,
                                                               DocumentKind kind,
                                                               std::string_view name) {
    std::size_t start = 0;
    std::size_t end = 0;
    const bool found = kind == DocumentKind::Rtf
                           ? rendalix::document::FindRtfBookmark(document, name, start, end)
                           : rendalix::document::FindHtmlAnchor(document, name, start, end);
    if (!found) return std::nullopt;
    return std::make_pair(start, end);
}

// The document after the map's entries are applied one at a time, in map
// order, each to the document the ones before it left.
std::string ReplacedOneByOne(std::string document, DocumentKind kind,
                             const BookmarkSectionMap& map) {
    if (kind == DocumentKind::Other) return document;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = rendalix::document::ToNarrowName(key);
        if (!name) continue;
        const auto content = FindContent(document, kind, *name);
        if (!content) continue;
        const std::string replacement = rendalix::document::BookmarkContent(lines, kind);
        document.replace(content->first, content->second - content->first, replacement);
    }
    return document;
}

void CheckBookmarkContents(const BookmarkSectionMap& map, DocumentKind kind) {
    for (const auto& [key, lines] : map) {
        std::u16string text = u"[";
        for (const std::u16string& line : lines) text += line + u";";
        text += u"]";
        CheckNarrowText(text, rendalix::document::BookmarkContent(lines, kind), "bookmark content");

        const std::optional<std::string> name = rendalix::document::ToNarrowName(key);
        if (IsLatin1WithoutNul(key) && name != Latin1Bytes(key)) {
            Fail("bookmark name " + Printable(key) + " is not searched for byte for byte");
        }
    }
}

// The block and where it goes in the document the replacements left.
std::string WithGeneralProperties(std::string filled, DocumentKind kind, const std::string& g) {
    switch (kind) {
        case DocumentKind::Rtf: {
            const std::size_t brace = filled.rfind('}');
            // Without any "}" the block goes at the end.
            filled.insert(
                brace == std::string::npos ? filled.size() : brace,
                "{\\*\\bkmkstart GENERAL_PROPERTIES}" + g + "{\\*\\bkmkend GENERAL_PROPERTIES}");
            return filled;
        }
        case DocumentKind::Html: {
            const std::size_t body = filled.find("</body>");
            filled.insert(body == std::string::npos ? filled.size() : body,
                          "<a name=\"GENERAL_PROPERTIES\">" + g + "</a>");
            return filled;
        }
        case DocumentKind::Other:
            break;
    }
    return g + filled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = ParseCase(rendalix::fuzz::AsBytes(data, size));

    CheckBookmarkContents(c.map, c.kind);
    const std::string g = rendalix::document::ToNarrowText(c.generalProperties, c.kind);
    CheckNarrowText(c.generalProperties, g, "the general properties text");

    std::string filled = c.document;
    rendalix::document::FillBookmarks(filled, c.kind, c.map);
    if (filled != ReplacedOneByOne(c.document, c.kind, c.map)) {
        Fail("filling the bookmarks gives " + Printable(std::string_view(filled).substr(0, 300)) +
             ", replacing them one entry at a time with full scans gives " +
             Printable(
                 std::string_view(ReplacedOneByOne(c.document, c.kind, c.map)).substr(0, 300)));
    }

    const std::string result =
        rendalix::document::ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties);
    Check(ZeroBytes(result) <= ZeroBytes(c.document),
          "the result holds a zero byte that the document did not have");
    if (c.kind != DocumentKind::Other) {
        const std::string_view opening = c.kind == DocumentKind::Rtf
                                             ? "{\\*\\bkmkstart GENERAL_PROPERTIES}"
                                             : "<a name=\"GENERAL_PROPERTIES\">";
        Check(result.find(std::string(opening) + g) != std::string::npos,
              "the result lacks the GENERAL_PROPERTIES block");
    }
    if (result != WithGeneralProperties(filled, c.kind, g)) {
        Fail(
            "the result is not the filled document with the GENERAL_PROPERTIES block at its "
            "place: " +
            Printable(std::string_view(result).substr(0, 300)));
    }
    return 0;
}
