#include "document/reference_conversion.h"

#include <cstddef>
#include <optional>

#include "document/document_conversion.h"
#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document::reference {

namespace {

bool FindBookmarkContent(std::string_view document, DocumentKind kind, std::string_view name,
                         std::size_t& contentStart, std::size_t& contentEnd) {
    contentStart = 0;
    contentEnd = 0;
    if (kind == DocumentKind::Rtf) return FindRtfBookmark(document, name, contentStart, contentEnd);
    if (kind == DocumentKind::Html) return FindHtmlAnchor(document, name, contentStart, contentEnd);
    return false;
}

}  // namespace

void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map) {
    if (kind == DocumentKind::Other) return;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = ToNarrowName(key);
        if (!name) continue;
        std::size_t contentStart = 0;
        std::size_t contentEnd = 0;
        if (!FindBookmarkContent(document, kind, *name, contentStart, contentEnd)) continue;
        document.erase(contentStart, contentEnd - contentStart);
        document.insert(contentStart, BookmarkContent(lines, kind));
    }
}

void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties) {
    const std::string text = ToNarrowText(generalProperties, kind);
    switch (kind) {
        case DocumentKind::Rtf: {
            const std::size_t lastBrace = document.rfind('}');
            document.insert(
                lastBrace == std::string::npos ? document.size() : lastBrace,
                "{\\*\\bkmkstart GENERAL_PROPERTIES}" + text + "{\\*\\bkmkend GENERAL_PROPERTIES}");
            return;
        }
        case DocumentKind::Html: {
            const std::size_t bodyEnd = document.find("</body>");
            document.insert(bodyEnd == std::string::npos ? document.size() : bodyEnd,
                            "<a name=\"GENERAL_PROPERTIES\">" + text + "</a>");
            return;
        }
        case DocumentKind::Other:
            document.insert(0, text);
            return;
    }
}

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties) {
    FillBookmarksByRescanning(document, kind, map);
    InsertGeneralProperties(document, kind, generalProperties);
    return document;
}

}  // namespace rendalix::document::reference
