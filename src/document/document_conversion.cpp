#include "document/document_conversion.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document {

namespace {

constexpr std::string_view kRtfBlockStart = "{\\*\\bkmkstart GENERAL_PROPERTIES}";
constexpr std::string_view kRtfBlockEnd = "{\\*\\bkmkend GENERAL_PROPERTIES}";
constexpr std::string_view kHtmlBlockStart = "<a name=\"GENERAL_PROPERTIES\">";
constexpr std::string_view kHtmlBlockEnd = "</a>";
constexpr std::string_view kHtmlBodyEnd = "</body>";

// Where the bookmark of that name keeps its content, searched from the
// document's first byte.
bool FindBookmarkContent(std::string_view document, DocumentKind kind, std::string_view name,
                         std::size_t& contentStart, std::size_t& contentEnd) {
    contentStart = 0;
    contentEnd = 0;
    if (kind == DocumentKind::Rtf) return FindRtfBookmark(document, name, contentStart, contentEnd);
    if (kind == DocumentKind::Html) return FindHtmlAnchor(document, name, contentStart, contentEnd);
    return false;
}

std::string Wrapped(std::string_view before, const std::string& text, std::string_view after) {
    std::string block;
    block.reserve(before.size() + text.size() + after.size());
    block += before;
    block += text;
    block += after;
    return block;
}

// The block and the offset it goes to, so that it stands immediately before
// the byte that was there.
std::pair<std::string, std::size_t> GeneralPropertiesPlacement(std::string_view document,
                                                               DocumentKind kind,
                                                               const std::string& text) {
    switch (kind) {
        case DocumentKind::Rtf: {
            // An RTF document without any "}" gets the block at its end.
            const std::size_t lastBrace = document.rfind('}');
            return {Wrapped(kRtfBlockStart, text, kRtfBlockEnd),
                    lastBrace == std::string_view::npos ? document.size() : lastBrace};
        }
        case DocumentKind::Html: {
            const std::size_t bodyEnd = document.find(kHtmlBodyEnd);
            return {Wrapped(kHtmlBlockStart, text, kHtmlBlockEnd),
                    bodyEnd == std::string_view::npos ? document.size() : bodyEnd};
        }
        case DocumentKind::Other:
            break;
    }
    return {text, 0};
}

}  // namespace

std::string BookmarkContent(const std::vector<std::u16string>& lines, DocumentKind kind) {
    std::u16string content = u"[";
    for (const std::u16string& line : lines) {
        content += line;
        content += u';';
    }
    content += u']';
    return ToNarrowText(content, kind);
}

void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map) {
    if (kind == DocumentKind::Other) return;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = ToNarrowName(key);
        if (!name) continue;
        std::size_t contentStart = 0;
        std::size_t contentEnd = 0;
        if (!FindBookmarkContent(document, kind, *name, contentStart, contentEnd)) continue;
        document.replace(contentStart, contentEnd - contentStart, BookmarkContent(lines, kind));
    }
}

void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties) {
    const auto [block, position] =
        GeneralPropertiesPlacement(document, kind, ToNarrowText(generalProperties, kind));
    document.insert(position, block);
}

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties) {
    FillBookmarksByRescanning(document, kind, map);
    InsertGeneralProperties(document, kind, generalProperties);
    return document;
}

}  // namespace rendalix::document
