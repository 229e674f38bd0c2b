/*
 * Converts a template document by filling its bookmarks, locating the general properties block in
 * the filled result, and narrowing the block's text with the form that the filling chose. The
 * result keeps the edited text and the block apart; Pieces puts them together on demand, and Size
 * and Joined both go through it.
 */
#include "document/document_conversion.h"

#include <utility>

#include "document/bookmark_filling.h"
#include "document/general_properties_block.h"
#include "document/html_anchor_scanner.h"

namespace rendalix::document {

// The block's text is owned, but the prefix stays a view, so its bytes must outlive this object.
ConvertedDocument::ConvertedDocument(EditedText filled, std::size_t blockOffset,
                                     std::string_view blockPrefix, BlockMarkers markers,
                                     std::string blockText)
    : filled_(std::move(filled)),
      blockOffset_(blockOffset),
      blockPrefix_(blockPrefix),
      markers_(markers),
      blockText_(std::move(blockText)) {}

// The list is built anew on each call. The prefix comes first, so that an open anchor is closed
// before the block begins.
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

std::string BookmarkContent(const std::vector<std::u16string_view>& lines, const TextForm& form) {
    // "[", ";" and "]" are one byte each in every form, so each line is
    // written on its own, straight into the result.
    std::size_t units = 2;
    for (const std::u16string_view line : lines) units += line.size() + 1;
    std::string content;
    // Exact when each code unit becomes one byte: "ab" and "c" give 2 + 3 + 2 = 7, the length of
    // "[ab;c;]". No lines give "[]". MayBeEscaped relies on this same count, so a change of the
    // layout must be made there too.
    content.reserve(units);
    content += '[';
    for (const std::u16string_view line : lines) {
        AppendNarrowText(content, line, form);
        content += ';';
    }
    content += ']';
    return content;
}

void FillBookmarks(std::string& document, DocumentKind kind,
                   const description::BookmarkSectionMap& map) {
    // The old bytes are replaced only after Joined has read them through the edited text.
    document = FillBookmarkContents(std::string_view(document), kind, map).text.Joined();
}

std::string NarrowGeneralProperties(const description::GeneralPropertiesText& text,
                                    const TextForm& form) {
    std::string narrow;
    narrow.reserve(text.Size());
    for (const std::u16string_view piece : text.Pieces()) AppendNarrowText(narrow, piece, form);
    return narrow;
}

ConvertedDocument ConvertDocument(std::string_view document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  const description::GeneralPropertiesText& generalProperties,
                                  DocumentFacts* facts) {
    FilledBookmarks filled = FillBookmarkContents(document, kind, map, facts);
    // Needs the filled text whole, so it runs before that text is moved into the result.
    const BlockPosition block = GeneralPropertiesPosition(filled, kind);
    std::string text = NarrowGeneralProperties(generalProperties, filled.form);
    if (facts != nullptr) {
        TextForm unescaped = filled.form;
        // Narrowing again without markup escapes shows whether any were made. This must happen
        // before `text` is moved away below.
        unescaped.markupEscaped = false;
        std::string inserted = NarrowGeneralProperties(generalProperties, unescaped);
        if (inserted != text) {
            facts->escapes.push_back(EscapedText{u"GENERAL_PROPERTIES", std::move(inserted), text});
        }
    }
    return ConvertedDocument(std::move(filled.text), block.offset,
                             block.closesOpenAnchor ? kHtmlAnchorClosing : std::string_view(),
                             GeneralPropertiesMarkers(kind), std::move(text));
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
    // Joined before returning, because the converted document points into the parameter, which
    // ends with this call.
    return ConvertDocument(std::string_view(document), kind, map, generalProperties).Joined();
}

}  // namespace rendalix::document
