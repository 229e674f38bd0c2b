#pragma once
// Converting the bytes of one template document in memory.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/document_facts.h"
#include "document/edited_text.h"
#include "document/general_properties_block.h"
#include "document/narrow_text.h"

namespace rendalix::document {

// A converted document, kept as the template document, its replaced
// bookmark contents and the GENERAL_PROPERTIES block, so that it can be
// written out piece by piece without being joined first.
class ConvertedDocument {
  public:
    // The block is the general properties text (as document bytes) in its
    // markers, after `blockPrefix` (a closing tag, or nothing).
    ConvertedDocument(EditedText filled, std::size_t blockOffset, std::string_view blockPrefix,
                      BlockMarkers markers, std::string blockText);

    // The converted document's bytes as consecutive pieces, which point into
    // this object.
    std::vector<std::string_view> Pieces() const;
    std::size_t Size() const;
    // The converted document as one string.
    std::string Joined() const;

  private:
    EditedText filled_;
    std::size_t blockOffset_;
    std::string_view blockPrefix_;
    BlockMarkers markers_;
    std::string blockText_;
};

// What ConvertDocumentText gives, as pieces. They point into the document's
// bytes, which must stay while the result is used. With `facts`, what the
// conversion filled, left and escaped is added to it (see document_facts.h).
ConvertedDocument ConvertDocument(std::string_view document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  const description::GeneralPropertiesText& generalProperties,
                                  DocumentFacts* facts = nullptr);
// The same with a general properties text of one piece.
ConvertedDocument ConvertDocument(std::string_view document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  std::u16string_view generalProperties,
                                  DocumentFacts* facts = nullptr);
// A string that is about to go away can't be pointed into.
ConvertedDocument ConvertDocument(std::string&& document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  const description::GeneralPropertiesText& generalProperties,
                                  DocumentFacts* facts = nullptr) = delete;
ConvertedDocument ConvertDocument(std::string&& document, DocumentKind kind,
                                  const description::BookmarkSectionMap& map,
                                  std::u16string_view generalProperties,
                                  DocumentFacts* facts = nullptr) = delete;

// Fills the content of every bookmark (RTF) or anchor (HTML) that the map
// names with "[line;line;]" and inserts the GENERAL_PROPERTIES block. A
// document of kind Other gets only the general properties text before its
// first byte.
std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties);

// The pieces of ConvertDocumentText, usable on their own.

// The new content of a bookmark: "[" + every line followed by ";" + "]", as
// document text of the form (see narrow_text.h).
std::string BookmarkContent(const std::vector<std::u16string_view>& lines, const TextForm& form);
// The general properties text as document text of the form, made straight
// from its pieces.
std::string NarrowGeneralProperties(const description::GeneralPropertiesText& text,
                                    const TextForm& form);

// Replaces the content of every bookmark or anchor that the map names, each
// found in the document as given, keeping the document's structure (see
// bookmark_filling.h). A name that can't be written as bytes, or that the
// document lacks, changes nothing. Kind Other is left alone.
void FillBookmarks(std::string& document, DocumentKind kind,
                   const description::BookmarkSectionMap& map);

}  // namespace rendalix::document
