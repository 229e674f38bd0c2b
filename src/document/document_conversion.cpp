#include "document/document_conversion.h"

#include <utility>

#include "document/bookmark_filling.h"
#include "document/general_properties_block.h"
#include "document/html_anchor_scanner.h"
#include "document/inserted_text.h"

namespace rendalix::document {

ConvertedDocument::ConvertedDocument(EditedText filled, std::size_t blockOffset,
                                     std::string_view blockPrefix, BlockMarkers markers,
                                     std::string blockText)
    : filled_(std::move(filled)),
      blockOffset_(blockOffset),
      blockPrefix_(blockPrefix),
      markers_(markers),
      blockText_(std::move(blockText)) {}

std::vector<std::string_view> ConvertedDocument::Pieces() const {
    return WithPiecesInserted(filled_.Pieces(), blockOffset_,
                              {blockPrefix_, markers_.before, blockText_, markers_.after});
}

std::size_t ConvertedDocument::Size() const {
    std::size_t size = 0;
    for (std::string_view piece : Pieces()) size += piece.size();
    return size;
}

std::string ConvertedDocument::Joined() const {
    return JoinPieces(Pieces());
}

std::string NarrowBookmarkContent(const std::vector<std::u16string_view>& lines,
                                  DocumentKind kind) {
    // "[", ";" and "]" are one byte each in every kind, so each line is
    // converted on its own, straight into the result.
    std::size_t units = 2;
    for (const std::u16string_view line : lines) units += line.size() + 1;
    std::string content;
    content.reserve(units);
    content += '[';
    for (const std::u16string_view line : lines) {
        AppendNarrowText(content, line, kind);
        content += ';';
    }
    content += ']';
    return content;
}

std::string BookmarkContent(const std::vector<std::u16string_view>& lines, DocumentKind kind,
                            bool utf8Page) {
    return EscapedForDocument(NarrowBookmarkContent(lines, kind), kind, utf8Page);
}

void FillBookmarks(std::string& document, DocumentKind kind,
                   const description::BookmarkSectionMap& map) {
    document = FillBookmarkContents(std::string_view(document), kind, map).text.Joined();
}

std::string NarrowGeneralProperties(const description::GeneralPropertiesText& text,
                                    DocumentKind kind) {
    std::string narrow;
    narrow.reserve(text.Size());
    for (const std::u16string_view piece : text.Pieces()) AppendNarrowText(narrow, piece, kind);
    return narrow;
}

ConvertedDocument ConvertDocument(std::string_view document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  const description::GeneralPropertiesText& generalProperties,
                                  DocumentFacts* facts) {
    FilledBookmarks filled = FillBookmarkContents(document, kind, map, facts);
    const BlockPosition block = GeneralPropertiesPosition(filled, kind);
    std::string narrow = NarrowGeneralProperties(generalProperties, kind);
    const std::size_t narrowSize = narrow.size();
    std::string escaped = EscapedForDocument(std::move(narrow), kind, filled.utf8Page);
    // Escaping only ever writes more bytes: the same size is the same text.
    if (facts != nullptr && escaped.size() != narrowSize) {
        facts->escapes.push_back(EscapedText{
            u"GENERAL_PROPERTIES", NarrowGeneralProperties(generalProperties, kind), escaped});
    }
    return ConvertedDocument(std::move(filled.text), block.offset,
                             block.closesOpenAnchor ? kHtmlAnchorClosing : std::string_view(),
                             GeneralPropertiesMarkers(kind), std::move(escaped));
}

ConvertedDocument ConvertDocument(std::string_view document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  std::u16string_view generalProperties, DocumentFacts* facts) {
    return ConvertDocument(document, kind, map,
                           description::GeneralPropertiesText(generalProperties), facts);
}

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties) {
    return ConvertDocument(std::string_view(document), kind, map, generalProperties).Joined();
}

}  // namespace rendalix::document
