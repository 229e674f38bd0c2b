#pragma once
// What the conversion of one template document did, for a front end that
// reports it. Gathered only when a caller hands a DocumentFacts in; a
// conversion without one does none of this work. The map keys in these facts
// point into the map the conversion was given, and are good as long as it
// stands unchanged.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/narrow_text.h"

namespace rendalix::document {

// Why a map entry left no lines in the document.
enum class UnfilledReason {
    NotInDocument,         // the document has no bookmark (anchor) of that name
    NameNotWritable,       // the name holds a character that no bookmark name can
    MarkersNotGroups,      // RTF: its markers are no groups to readers; left as it is
    FilledByAnotherEntry,  // a later entry filled the same bookmark (HTML letter case)
    KindHasNoBookmarks     // neither RTF nor HTML: only the general properties text goes in
};

struct UnfilledEntry {
    std::u16string_view key;
    UnfilledReason reason;
};

// Inserted text that the conversion escaped so that it changes nothing
// outside its bookmark.
struct EscapedText {
    std::u16string_view bookmark;  // the map key, or GENERAL_PROPERTIES
    std::string inserted;          // the text as document bytes, before escaping
    std::string written;           // what the document got
};

// What the replaced contents of bookmarks filled together held of the
// document's structure, kept just outside them.
struct MovedOut {
    std::vector<std::u16string_view> bookmarks;  // the map keys, in document order
    std::vector<std::string> pieces;             // the kept bytes, in the order written
};

struct DocumentFacts {
    std::u16string documentPath;  // as resolved; empty when no document was looked for
    std::optional<DocumentKind> kind;
    std::u16string resultPath;                // empty when the conversion didn't get that far
    std::vector<std::u16string_view> filled;  // map keys, in map order
    std::vector<UnfilledEntry> unfilled;      // in map order
    std::vector<std::string> undescribed;     // the document's bookmark names no entry fills
    std::vector<EscapedText> escapes;
    std::vector<MovedOut> movedOut;
};

}  // namespace rendalix::document
