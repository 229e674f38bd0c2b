#pragma once
// Reading the bookmarks of a new-form template (a converted RTF or HTML
// document) where readers see them, as the conversion's own scanners pair
// them, and their contents as the text readers show.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/html_markup.h"
#include "document/narrow_text.h"
#include "document/rtf_text.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

// The names of the bookmarks (RTF: start groups that are real groups) or
// anchors (HTML: '<a name="...">' start tags that readers see as markup) of a
// document, each once, in the order they first stand there. HTML names are
// given as written.
std::vector<std::string> DocumentBookmarkNames(std::string_view document, DocumentKind kind);
// The same for a caller that has indexed the document (RtfBookmarkIndex,
// HtmlAnchorIndex) and knows its braces (RTF) or where readers see no markup
// in it (HTML): of the candidates that the index gives (RTF: the "{" of
// groups that read as start groups; HTML: the 'name="' attributes), those
// that are bookmarks, as views into the document.
std::vector<std::string_view> RtfBookmarkNames(std::string_view document, const RtfBraces& braces,
                                               const std::vector<std::size_t>& opens);
std::vector<std::string_view> HtmlAnchorNames(std::string_view document,
                                              const std::vector<HtmlTextRange>& markupFree,
                                              const std::vector<std::size_t>& offsets);

// For each name, the content of the bookmark that the conversion would fill
// for it, or nothing when the document holds no such bookmark. RTF: as the
// bookmark index pairs the groups, real groups only. HTML: the first anchor
// start tag of the name upper-cased that readers see as one (a search tag
// standing as text, as in a filled content, is passed over), to the next
// "</a>" that readers see.
std::vector<std::optional<std::string_view>> FindBookmarkContents(
    std::string_view document, DocumentKind kind, const std::vector<std::string>& names);

// The content of the last bookmark of that name: the GENERAL_PROPERTIES block
// goes after the bookmarks a template already had.
std::optional<std::string_view> FindLastBookmarkContent(std::string_view document,
                                                        DocumentKind kind, std::string_view name);

// How a reader reads the text of one document (see rtf_text.h and
// html_text.h), and how text is written into it.
class DocumentReading {
  public:
    DocumentReading(std::string_view document, DocumentKind kind);

    const TextForm& Form() const { return form_; }
    // The text a reader shows for bytes that stand in the document at
    // `offset` (a bookmark content there, or bytes written there).
    std::u16string Text(std::string_view bytes, std::size_t offset) const;
    // The same for a content that is a view into the document.
    std::u16string Text(std::string_view content) const;

  private:
    std::string_view document_;
    TextForm form_;
    RtfTextContext rtf_;
};

}  // namespace rendalix::document
