#pragma once
// Checking new-form templates: converted documents whose bookmarks hold
// "[line;line;]" and whose GENERAL_PROPERTIES bookmark holds the one-line
// summary "[key=value;...;StaticFiles=a,b;Pictures=P,Q,]". A document is
// sound when it has no finding; bookmarks of the document's own (whose
// content is not in the "[...]" form) are information, not findings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"
#include "platform/file_context.h"

namespace rendalix::conversion {

enum class FindingKind {
    Unreadable,                 // the document is missing, not a regular file or can't be read
    NotNewFormKind,             // neither .rtf nor .htm/.html
    NoGeneralProperties,        // no GENERAL_PROPERTIES bookmark
    GeneralPropertiesUnparsed,  // its content is not "[key=value;...]"
    ContentUnparsed,            // a "[...]" content that is not "[line;line;]"
    MissingPictureBookmark,     // Pictures= names a bookmark the document lacks
    PictureWithoutLines,        // a picture bookmark whose content is not "[line;...]"
    MissingStaticFile,          // StaticFiles= names a file that isn't beside the document
    // Against a description:
    DescriptionUnreadable,    // the description file can't be read
    SectionWithoutBookmark,   // a section whose bookmark the document lacks
    SectionNotArrived,        // a section whose lines its bookmark doesn't hold
    GeneralPropertiesDiffer,  // GENERAL_PROPERTIES is not the description's summary
};

// The name a report gives a finding kind ("no-general-properties", ...).
std::string_view FindingKindName(FindingKind kind);

struct Finding {
    FindingKind kind;
    // The bookmark, section, picture or static file it is about ("" when none).
    std::u16string subject;
    // What a user reads after "PATH: ".
    std::u16string text;
};

struct GeneralProperties {
    std::u16string text;  // the content as read, escapes turned back
    bool parses = false;
    // Its key=value items in order, StaticFiles and Pictures included.
    std::vector<std::pair<std::u16string, std::u16string>> items;
    std::vector<std::u16string> staticFiles;
    std::vector<std::u16string> pictures;
};

// A bookmark holding "[line;line;]".
struct LinesBookmark {
    std::u16string name;
    std::vector<std::u16string> lines;
};

// A bookmark whose content is not in the "[...]" form.
struct OtherBookmark {
    std::u16string name;
    std::u16string content;
};

struct DocumentCheck {
    std::u16string path;
    std::optional<document::DocumentKind> kind;  // nothing when not RTF or HTML
    std::optional<GeneralProperties> generalProperties;
    std::vector<LinesBookmark> bookmarks;  // in document order, GENERAL_PROPERTIES not among them
    std::vector<OtherBookmark> otherBookmarks;
    std::vector<Finding> findings;

    bool Sound() const { return findings.empty(); }
};

// RTF for ".rtf", HTML for ".htm" and ".html" (any letter case), else nothing.
std::optional<document::DocumentKind> NewFormKindOf(std::u16string_view path);

// The general properties text as a description writes it, item by item:
// with it, a value that holds ";" is read as the description wrote it.
struct DescribedGeneralProperties {
    const description::GeneralPropertiesText* text = nullptr;
    std::vector<std::u16string_view> lines;        // of [General], then of [FileNames]
    std::vector<std::u16string_view> staticFiles;  // of [StaticFiles]
};

// Checks the bytes of a new-form document; static files are not looked at.
// Without `described`, an item of GENERAL_PROPERTIES without "=" continues
// the value before it (a ";" in a value).
DocumentCheck CheckNewFormText(std::string_view document, document::DocumentKind kind,
                               std::u16string path = {},
                               const DescribedGeneralProperties* described = nullptr);

// Adds the findings of comparing the document with the description it was
// converted from: every section's lines in its bookmark, as the conversion
// writes them (of keys that address the same bookmark, the one the
// conversion writes last), and the general properties text in
// GENERAL_PROPERTIES.
void CheckAgainstDescription(DocumentCheck& check, std::string_view document,
                             const description::BookmarkSectionMap& map,
                             const description::GeneralPropertiesText& generalProperties);

// Reads the document (regular files only) and checks it, and that the static
// files its GENERAL_PROPERTIES names stand beside it (asked of the file
// system: they are not read).
DocumentCheck CheckNewFormDocument(platform::FileContext& files, const std::u16string& path);
// The same, and against the description file at `descriptionPath`.
DocumentCheck CheckNewFormDocumentAgainst(platform::FileContext& files, const std::u16string& path,
                                          const std::u16string& descriptionPath);

// The RTF and HTML documents of a folder (.rtf, .htm, .html in any letter
// case, not recursive) as full paths, in the name order of template
// listings. `listed` tells whether the folder could be listed.
std::vector<std::u16string> ListNewFormDocuments(std::u16string_view folder,
                                                 bool* listed = nullptr);

}  // namespace rendalix::conversion
