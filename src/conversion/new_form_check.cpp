/*
 * Checks RTF and HTML documents for the bracketed bookmark contents a conversion writes, and
 * collects what is wrong as findings in a DocumentCheck. The general properties are read first,
 * then the other bookmarks, then the listed pictures are looked up among what those two steps
 * stored. Given a description, its sections and properties are turned into the text the conversion
 * would write and compared with the document while its bytes are still loaded. The static files
 * are looked for beside the document at the end.
 */
#include "conversion/new_form_check.h"

#include <algorithm>
#include <map>

#include "conversion/template_listing.h"
#include "description/description_file.h"
#include "document/document_conversion.h"
#include "document/html_anchor_scanner.h"
#include "document/new_form_reading.h"
#include "platform/file_contents.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace rendalix::conversion {

namespace {

using document::DocumentKind;

constexpr std::string_view kGeneralPropertiesName = "GENERAL_PROPERTIES";
constexpr std::u16string_view kStaticFilesKey = u"StaticFiles";
constexpr std::u16string_view kPicturesKey = u"Pictures";
// Quoted texts longer than this are shown cut, ending in "...".
constexpr std::size_t kShownLength = 60;

char16_t FoldAsciiCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
}

// Only the text is folded, so lowerTail has to be given in lower case.
bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view lowerTail) {
    if (text.size() < lowerTail.size()) return false;
    const std::u16string_view tail = text.substr(text.size() - lowerTail.size());
    return std::equal(tail.begin(), tail.end(), lowerTail.begin(),
                      [](char16_t a, char16_t b) { return FoldAsciiCase(a) == b; });
}

std::u16string FromBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // Each byte becomes the code unit of the same value. The step through unsigned char matters
    // where char is signed: byte 0xE9 would otherwise widen to 0xFFE9.
    for (char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return text;
}

std::u16string Quoted(std::u16string_view text) {
    std::u16string shown = u"\"";
    if (text.size() > kShownLength) {
        shown.append(text.substr(0, kShownLength)).append(u"...");
    } else {
        shown.append(text);
    }
    return shown + u"\"";
}

std::u16string Number(std::size_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// "[" ... "]": the form of every content the conversion writes.
bool IsBracketed(std::u16string_view text) {
    return text.size() >= 2 && text.front() == u'[' && text.back() == u']';
}

// There is one part more than there are separators, empty ones included: "a;;b" gives a, an empty
// part and b, and an empty text gives one empty part. Callers that want no parts for an empty text
// test for it first.
std::vector<std::u16string> SplitAt(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
         at = text.find(separator, from)) {
        parts.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

// "[line;line;]" (or "[]"): the lines, or nothing when the last line has no
// ";". The text must be bracketed.
std::optional<std::vector<std::u16string>> LinesOf(std::u16string_view bracketed) {
    const std::u16string_view inner = bracketed.substr(1, bracketed.size() - 2);
    if (inner.empty()) return std::vector<std::u16string>{};
    if (inner.back() != u';') return std::nullopt;
    // The final ";" ends the last line and does not start another, so it is cut off before the
    // split: "[a;b;]" gives a and b. "[;]" gives one empty line, unlike "[]", which gives none.
    std::vector<std::u16string> lines = SplitAt(inner.substr(0, inner.size() - 1), u';');
    return lines;
}

// A Pictures= or StaticFiles= list. The picture list ends with "," unless
// its last name came from the hundredth picture section.
std::vector<std::u16string> ListItems(std::u16string_view value, bool dropTrailingComma) {
    if (value.empty()) return {};
    // Only one comma goes: "P,Q," gives P and Q, where splitting it whole would add an empty third
    // name.
    if (dropTrailingComma && value.back() == u',') value.remove_suffix(1);
    return SplitAt(value, u',');
}

void AddFinding(DocumentCheck& check, FindingKind kind, std::u16string subject,
                std::u16string text) {
    check.findings.push_back(Finding{kind, std::move(subject), std::move(text)});
}

// The items of "[key=value;...;StaticFiles=a,b;Pictures=P,Q,]" as the text
// splits at ";"; after the last ";" stands nothing or the Pictures= list. A
// piece without a key ("=" after its first character) continues the value
// before it: a ";" in a value.
bool SplitGeneralItems(std::u16string_view whole, std::vector<std::u16string>& items,
                       std::u16string& whyNot) {
    // The text must be bracketed, as the first and last characters are dropped unseen. For
    // "[a=1;b=x;y;Pictures=P,]" the pieces are a=1, b=x, y and Pictures=P, and since y has no key
    // it joins the item before it, which becomes b=x;y.
    const std::vector<std::u16string> pieces = SplitAt(whole.substr(1, whole.size() - 2), u';');
    items.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string& piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        // An empty last piece is what follows a closing ";". It is also the single piece of "[]",
        // which therefore parses with no items.
        if (last && piece.empty()) break;
        const std::size_t equals = piece.find(u'=');
        const bool hasKey = equals != std::u16string::npos && equals > 0;
        if (!hasKey && !items.empty()) {
            // The ";" that the split took out is put back, so the value reads as it stands in the
            // document. This branch comes before the Pictures= test, so a last piece without a key
            // is joined as well.
            items.back().append(u";").append(piece);
        } else if (!hasKey) {
            whyNot = Quoted(piece) + u" is not key=value";
            return false;
        } else if (last && !piece.starts_with(std::u16string(kPicturesKey) + u"=")) {
            whyNot = Quoted(piece) + u" after the last \";\" is not a Pictures= list";
            return false;
        } else {
            items.push_back(piece);
        }
    }
    return true;
}

void AddItems(GeneralProperties& properties, std::vector<std::u16string> items) {
    for (std::u16string& item : items) {
        const std::size_t equals = item.find(u'=');
        std::u16string key = item.substr(0, equals);
        // Items cut by the description's line lengths may lack a "=". Such an item becomes a key
        // with an empty value; substr with npos has already taken the whole item as the key.
        std::u16string value = equals == std::u16string::npos ? u"" : item.substr(equals + 1);
        // The lists are read before the value is moved into items below. Should a key come twice,
        // the later list replaces the earlier one, while items keeps both.
        if (key == kStaticFilesKey) properties.staticFiles = ListItems(value, false);
        if (key == kPicturesKey) properties.pictures = ListItems(value, true);
        properties.items.emplace_back(std::move(key), std::move(value));
    }
    properties.parses = true;
}

GeneralProperties ParseGeneralProperties(std::u16string text, std::u16string& whyNot) {
    GeneralProperties properties;
    properties.text = std::move(text);
    // This view looks into properties.text, so that string must not change while the items are
    // being cut from it.
    const std::u16string_view whole = properties.text;
    if (!IsBracketed(whole)) {
        whyNot = Quoted(whole) + u" is not in the form [key=value;...]";
        return properties;
    }
    std::vector<std::u16string> items;
    // The parses flag is set in AddItems alone. When the split fails the result still carries the
    // text, and whyNot tells the caller the reason.
    if (SplitGeneralItems(whole, items, whyNot)) AddItems(properties, std::move(items));
    return properties;
}

// The text read as the description writes it: its lines, its static files,
// and the Pictures= list after them. The text is the description's own, read
// back: a character per code unit of the description's.
GeneralProperties DescribedItems(std::u16string text, const DescribedGeneralProperties& described) {
    GeneralProperties properties;
    properties.text = std::move(text);
    const std::u16string_view whole = properties.text;
    std::vector<std::u16string> items;
    // Positions are counted from the description's lengths and no separator is searched for, so a
    // ";" inside a line does no harm. It starts at 1 to pass the "[", and each line adds its
    // length and one for its ";". With the single line a=1 the next item starts at 5.
    std::size_t at = 1;
    for (const std::u16string_view line : described.lines) {
        items.emplace_back(whole.substr(at, line.size()));
        at += line.size() + 1;
    }
    if (!described.staticFiles.empty()) {
        const std::size_t start = at;
        // Passes "StaticFiles=", then each name with the separator behind it, a "," or the closing
        // ";". For x.css starting from 5 that is 5 + 12 + 6 = 23, and the item is the 17
        // characters before that last ";".
        at += kStaticFilesKey.size() + 1;
        for (const std::u16string_view file : described.staticFiles) at += file.size() + 1;
        items.emplace_back(whole.substr(start, at - 1 - start));
    }
    // When only the "]" is left, at + 1 equals the size and there is no picture list to add.
    if (at + 1 < whole.size()) items.emplace_back(whole.substr(at, whole.size() - 1 - at));
    AddItems(properties, std::move(items));
    // The static files as the description lists them, commas and all.
    if (!described.staticFiles.empty()) {
        // AddItems has split the list at every comma, which would cut a file name such as a,b.css
        // in two. The names are therefore taken again by their lengths.
        properties.staticFiles.clear();
        std::size_t from = at;
        for (auto file = described.staticFiles.rbegin(); file != described.staticFiles.rend();
             ++file) {
            // Walks back from the position behind the list's closing ";", one name and its
            // separator at a time. With the end at 23, x.css starts at 23 - 6 = 17. Inserting at
            // the front restores the order of the description.
            from -= file->size() + 1;
            properties.staticFiles.insert(properties.staticFiles.begin(),
                                          std::u16string(whole.substr(from, file->size())));
        }
    }
    return properties;
}

void CheckGeneralProperties(DocumentCheck& check, std::string_view document,
                            const document::DocumentReading& reading,
                            const DescribedGeneralProperties* described) {
    // The content is a view into the document, which is what makes the pointer difference below
    // its offset. When there is none, generalProperties stays unset, and the picture, static file
    // and text comparisons are skipped for that reason.
    const auto content =
        document::FindLastBookmarkContent(document, *check.kind, kGeneralPropertiesName);
    if (!content) {
        AddFinding(check, FindingKind::NoGeneralProperties, u"GENERAL_PROPERTIES",
                   u"no GENERAL_PROPERTIES bookmark");
        return;
    }
    std::u16string text = reading.Text(*content);
    // The description's text goes through the same narrowing and reading back as the document's,
    // so both sides have changed alike before they are compared. Only an exact match allows
    // cutting by the description's lengths; for any other text those positions would be wrong and
    // the item syntax has to be parsed.
    if (described != nullptr && described->text != nullptr &&
        text == reading.Text(document::NarrowGeneralProperties(*described->text, reading.Form()),
                             static_cast<std::size_t>(content->data() - document.data()))) {
        check.generalProperties = DescribedItems(std::move(text), *described);
        return;
    }
    std::u16string whyNot;
    check.generalProperties = ParseGeneralProperties(std::move(text), whyNot);
    if (!check.generalProperties->parses) {
        AddFinding(check, FindingKind::GeneralPropertiesUnparsed, u"GENERAL_PROPERTIES",
                   u"GENERAL_PROPERTIES doesn't parse: " + whyNot);
    }
}

// The names the conversion would fill: HTML anchors written with a to z in
// their names are never found by it.
std::vector<std::string> CheckedNames(std::string_view document, DocumentKind kind) {
    std::vector<std::string> names = document::DocumentBookmarkNames(document, kind);
    // GENERAL_PROPERTIES is dropped because it has its own check and its content follows other
    // rules than a list of lines.
    std::erase_if(names, [&](const std::string& name) {
        if (name == kGeneralPropertiesName) return true;
        return kind == DocumentKind::Html &&
               name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
    });
    return names;
}

void CheckBookmarks(DocumentCheck& check, std::string_view document,
                    const document::DocumentReading& reading) {
    const std::vector<std::string> names = CheckedNames(document, *check.kind);
    // The contents run in step with the names: contents[i] belongs to names[i] and is empty when
    // nothing was found for it.
    const auto contents = document::FindBookmarkContents(document, *check.kind, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!contents[i]) continue;
        std::u16string name = FromBytes(names[i]);
        std::u16string text = reading.Text(*contents[i]);
        if (!IsBracketed(text)) {
            // Text without brackets is no finding by itself, as a document may have bookmarks of
            // other use. It is kept so that CheckPictures can tell a picture bookmark without
            // lines from a missing one.
            check.otherBookmarks.push_back(OtherBookmark{std::move(name), std::move(text)});
            continue;
        }
        if (auto lines = LinesOf(text)) {
            check.bookmarks.push_back(LinesBookmark{std::move(name), std::move(*lines)});
            continue;
        }
        // A bracketed text such as "[a;b]" ends up here. The branches that move the name away have
        // both continued, so it is still whole, and as the finding's subject it is what
        // CheckPictures later looks for.
        AddFinding(check, FindingKind::ContentUnparsed, name,
                   u"bookmark " + name + u" doesn't parse: " + Quoted(text) +
                       u" has no \";\" after its last line");
    }
}

// Has to run after the general properties and the bookmarks have been checked, since it looks only
// at what they left in the check and not at the document. A picture gets at most one finding each
// time it is listed.
void CheckPictures(DocumentCheck& check) {
    if (!check.generalProperties || !check.generalProperties->parses) return;
    for (const std::u16string& picture : check.generalProperties->pictures) {
        // The bookmark the conversion fills for the picture (HTML: upper-cased).
        const std::optional<std::string> narrow = document::ToNarrowName(picture);
        const std::u16string wanted = narrow && *check.kind == DocumentKind::Html
                                          ? FromBytes(document::AnchorTagName(*narrow))
                                          : picture;
        // A picture name that has no narrow form matches no bookmark at all, so it ends as
        // missing.
        const auto holds = [&](const auto& bookmark) { return narrow && bookmark.name == wanted; };
        if (std::any_of(check.bookmarks.begin(), check.bookmarks.end(), holds)) continue;
        const bool present =
            std::any_of(check.otherBookmarks.begin(), check.otherBookmarks.end(), holds) ||
            std::any_of(check.findings.begin(), check.findings.end(), [&](const Finding& f) {
                // Bookmarks whose content didn't parse are in neither list, only among the
                // findings. The test of the kind keeps the subject of another finding from passing
                // for a bookmark name.
                return f.kind == FindingKind::ContentUnparsed &&
                       holds(OtherBookmark{f.subject, {}});
            });
        if (present) {
            AddFinding(check, FindingKind::PictureWithoutLines, picture,
                       u"picture bookmark " + picture + u" holds no [line;...] content");
        } else {
            AddFinding(check, FindingKind::MissingPictureBookmark, picture,
                       u"picture bookmark " + picture + u" is missing");
        }
    }
}

// Text as the conversion writes it at `offset`, read back.
std::u16string ReadBackText(std::u16string_view text, const document::DocumentReading& reading,
                            std::size_t offset) {
    return reading.Text(document::ToNarrowText(text, reading.Form()), offset);
}

// Why a section's content is not what its lines give: the first line that
// is not there, or the whole content.
std::u16string WhyNotArrived(std::u16string_view section, std::u16string_view bookmark,
                             std::u16string_view found,
                             const std::vector<std::u16string_view>& lines,
                             const document::DocumentReading& reading, std::size_t offset) {
    const std::u16string prefix = u"section [" + std::u16string(section) + u"]: ";
    if (IsBracketed(found)) {
        std::size_t at = 1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::u16string piece = ReadBackText(lines[i], reading, offset) + u";";
            if (found.substr(at, piece.size()) != piece) {
                return prefix + u"line " + Number(i + 1) + u" " + Quoted(lines[i]) +
                       u" is not in bookmark " + std::u16string(bookmark);
            }
            // The position grows only by pieces that were found, so it can't pass the end of the
            // text, where substr would throw.
            at += piece.size();
        }
    }
    // Reached when the text has no brackets, and also when every line is there but more follows:
    // the single line a against "[a;b;]".
    return prefix + u"bookmark " + std::u16string(bookmark) + u" holds " + Quoted(found) +
           u", not the section's lines";
}

void CheckSections(DocumentCheck& check, std::string_view document,
                   const description::BookmarkSectionMap& map,
                   const document::DocumentReading& reading) {
    const DocumentKind kind = *check.kind;
    std::vector<std::string> names;
    std::vector<const description::BookmarkSectionMap::value_type*> entries;
    std::vector<const description::BookmarkSectionMap::value_type*> unnamed;
    // Names and entries grow together, so one index serves both and the contents found for them.
    // Keys without a narrow name are set aside, as putting them into one list alone would shift
    // that match. The pointers hold because the map is not changed here.
    for (const auto& entry : map) {
        if (auto name = document::ToNarrowName(entry.first)) {
            names.push_back(std::move(*name));
            entries.push_back(&entry);
        } else {
            unnamed.push_back(&entry);
        }
    }
    const auto contents = document::FindBookmarkContents(document, kind, names);
    // Keys that address one bookmark: the conversion writes them in map
    // order, so the last one's lines stay.
    std::map<const char*, std::size_t> lastEntryAt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names that reach the same bookmark get contents that start at the same address, so the
        // address serves as the key and a later index overwrites an earlier one.
        if (contents[i]) lastEntryAt[contents[i]->data()] = i;
    }
    const auto noBookmark = [&](std::u16string_view name) {
        const std::u16string section(name);
        AddFinding(check, FindingKind::SectionWithoutBookmark, section,
                   u"section [" + section + u"]: no bookmark " + section + u" in the document");
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [section, lines] = *entries[i];
        if (!contents[i]) {
            noBookmark(section);
            continue;
        }
        // The lines of this section would be overwritten by a later one, so their absence from the
        // document is no finding.
        if (lastEntryAt[contents[i]->data()] != i) continue;
        const std::u16string found = reading.Text(*contents[i]);
        const auto offset = static_cast<std::size_t>(contents[i]->data() - document.data());
        // What is compared is the content as the conversion would write it for these lines, read
        // back as if it stood at this place in the document. Comparing the raw lines would report
        // characters that narrowing alone has changed.
        if (found == reading.Text(document::BookmarkContent(lines, reading.Form()), offset))
            continue;
        const std::u16string bookmark = kind == DocumentKind::Html
                                            ? FromBytes(document::AnchorTagName(names[i]))
                                            : FromBytes(names[i]);
        AddFinding(check, FindingKind::SectionNotArrived, std::u16string(section),
                   WhyNotArrived(section, bookmark, found, lines, reading, offset));
    }
    // Keys that can't be written as a narrow name can't address a bookmark, so they are reported
    // like sections without one, after all the others.
    for (const auto* entry : unnamed) noBookmark(entry->first);
}

}  // namespace

// The views point at string literals, so they stay valid for the whole program. A value outside
// the enumeration gives "unknown".
std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Unreadable:
            return "unreadable";
        case FindingKind::NotNewFormKind:
            return "not-rtf-or-html";
        case FindingKind::NoGeneralProperties:
            return "no-general-properties";
        case FindingKind::GeneralPropertiesUnparsed:
            return "general-properties-unparsed";
        case FindingKind::ContentUnparsed:
            return "content-unparsed";
        case FindingKind::MissingPictureBookmark:
            return "missing-picture-bookmark";
        case FindingKind::PictureWithoutLines:
            return "picture-without-lines";
        case FindingKind::MissingStaticFile:
            return "missing-static-file";
        case FindingKind::DescriptionUnreadable:
            return "description-unreadable";
        case FindingKind::SectionWithoutBookmark:
            return "section-without-bookmark";
        case FindingKind::SectionNotArrived:
            return "section-not-arrived";
        case FindingKind::GeneralPropertiesDiffer:
            return "general-properties-differ";
    }
    return "unknown";
}

// Goes by the ending alone, in either case, and never looks at the content: A.HTM is HTML whatever
// it holds. Both HTML endings are tested because a path in .html does not end in .htm.
std::optional<DocumentKind> NewFormKindOf(std::u16string_view path) {
    if (EndsWithIgnoringCase(path, u".rtf")) return DocumentKind::Rtf;
    if (EndsWithIgnoringCase(path, u".htm") || EndsWithIgnoringCase(path, u".html")) {
        return DocumentKind::Html;
    }
    return std::nullopt;
}

// Works on text in memory and opens no file; the path is only stored. The order of the three
// checks matters, because the pictures are judged by what the first two have stored. A null
// description pointer means that the general properties are parsed by their syntax.
DocumentCheck CheckNewFormText(std::string_view document, DocumentKind kind, std::u16string path,
                               const DescribedGeneralProperties* described) {
    DocumentCheck check;
    check.path = std::move(path);
    check.kind = kind;
    const document::DocumentReading reading(document, kind);
    CheckGeneralProperties(check, document, reading, described);
    CheckBookmarks(check, document, reading);
    CheckPictures(check);
    return check;
}

// Expects a check that CheckNewFormText has made from the same document, because it compares the
// general properties text stored there. Its findings are added behind those already present.
void CheckAgainstDescription(DocumentCheck& check, std::string_view document,
                             const description::BookmarkSectionMap& map,
                             const description::GeneralPropertiesText& generalProperties) {
    if (!check.kind) return;
    const document::DocumentReading reading(document, *check.kind);
    CheckSections(check, document, map, reading);
    // A document without general properties already has a finding for that, so a difference is not
    // reported on top of it.
    if (!check.generalProperties) return;
    const auto content =
        document::FindLastBookmarkContent(document, *check.kind, kGeneralPropertiesName);
    const std::size_t offset =
        content ? static_cast<std::size_t>(content->data() - document.data()) : 0;
    const std::u16string expected =
        reading.Text(document::NarrowGeneralProperties(generalProperties, reading.Form()), offset);
    // The stored text is compared, not the items, so the difference is also found when the text
    // didn't parse.
    if (check.generalProperties->text != expected) {
        AddFinding(check, FindingKind::GeneralPropertiesDiffer, u"GENERAL_PROPERTIES",
                   u"GENERAL_PROPERTIES holds " + Quoted(check.generalProperties->text) +
                       u", the description gives " + Quoted(expected));
    }
}

namespace {

// The separator stays at the end, so a file name can be appended directly. A path without a folder
// gives an empty text, and the appended name stays relative.
std::u16string FolderOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? std::u16string()
                                                  : std::u16string(path.substr(0, separator + 1));
}

// The caller comes here only with a status other than Ok. A read error gets the general wording at
// the end.
std::u16string UnreadableText(platform::ReadStatus status) {
    switch (status) {
        case platform::ReadStatus::NotOpened:
            return u"not a regular file, not read";
        case platform::ReadStatus::NoAccess:
            return u"can't be read (no access)";
        case platform::ReadStatus::ReadError:
        case platform::ReadStatus::Ok:
            break;
    }
    return u"can't be read";
}

void CheckStaticFiles(platform::FileContext& files, DocumentCheck& check) {
    if (!check.generalProperties || !check.generalProperties->parses) return;
    const std::u16string folder = FolderOf(check.path);
    for (const std::u16string& name : check.generalProperties->staticFiles) {
        // A list such as a,,b holds an empty name, which would ask about the folder itself and
        // report it as a missing file.
        if (name.empty()) continue;
        if (files.IsRegularFile(folder + name)) continue;
        AddFinding(check, FindingKind::MissingStaticFile, name,
                   u"static file " + name + u" is missing beside the document");
    }
}

// Reads and checks the document; `andThen` adds to the check while the
// document's bytes are at hand.
template <typename AndThen>
DocumentCheck ReadAndCheck(platform::FileContext& files, const std::u16string& path,
                           const DescribedGeneralProperties* described, AndThen andThen) {
    const std::optional<DocumentKind> kind = NewFormKindOf(path);
    if (!kind) {
        DocumentCheck check;
        check.path = path;
        AddFinding(check, FindingKind::NotNewFormKind, {},
                   u"not an RTF or HTML document (.rtf, .htm, .html)");
        return check;
    }
    platform::FileContents contents;
    const platform::ReadStatus status = files.ReadRegularFile(path, contents);
    if (status != platform::ReadStatus::Ok) {
        DocumentCheck check;
        check.path = path;
        check.kind = kind;
        AddFinding(check, FindingKind::Unreadable, {}, UnreadableText(status));
        return check;
    }
    // The check copies what it needs into strings of its own, so it may outlive the contents,
    // which end with this function. The views handed to the two calls here may not.
    DocumentCheck check = CheckNewFormText(contents.view(), *kind, path, described);
    andThen(check, contents.view());
    // Asked only after the last use of the bytes, so that a change during the checks is noticed
    // too. The findings made so far may then mix two states of the file, so they are dropped and a
    // fresh check with one finding is returned.
    if (contents.ChangedSinceRead()) {
        DocumentCheck changed;
        changed.path = path;
        changed.kind = kind;
        AddFinding(changed, FindingKind::Unreadable, {}, u"changed while it was read");
        return changed;
    }
    CheckStaticFiles(files, check);
    return check;
}

}  // namespace

DocumentCheck CheckNewFormDocument(platform::FileContext& files, const std::u16string& path) {
    // Without a description the properties are parsed by their syntax and the added step does
    // nothing.
    return ReadAndCheck(files, path, nullptr, [](DocumentCheck&, std::string_view) {});
}

DocumentCheck CheckNewFormDocumentAgainst(platform::FileContext& files, const std::u16string& path,
                                          const std::u16string& descriptionPath) {
    const description::DescriptionFile description =
        description::DescriptionFile::Load(files, descriptionPath);
    // With no description there is nothing to compare with, so the document is not read at all.
    // The result still tells its kind, taken from the path.
    if (description.Unreadable() || !description.Identity()) {
        DocumentCheck check;
        check.path = path;
        check.kind = NewFormKindOf(path);
        AddFinding(check, FindingKind::DescriptionUnreadable, descriptionPath,
                   u"description " + descriptionPath + u" can't be read");
        return check;
    }
    description::BookmarkSectionMap map;
    description::GeneralPropertiesText generalProperties;
    description::AnalyseDescriptionAndBookmarks(map, description, generalProperties);
    // Holds a pointer to the properties text and views of the description's lines, so both locals
    // must live until ReadAndCheck has returned.
    DescribedGeneralProperties described{&generalProperties,
                                         description.SectionLineViews(u"General"),
                                         description.SectionLineViews(u"StaticFiles")};
    const std::vector<std::u16string_view> fileNames = description.SectionLineViews(u"FileNames");
    // The lines of FileNames go behind those of General. DescribedItems cuts the text by adding up
    // these lengths in turn, so another order would put the cuts in the wrong places.
    described.lines.insert(described.lines.end(), fileNames.begin(), fileNames.end());
    return ReadAndCheck(files, path, &described,
                        [&](DocumentCheck& check, std::string_view document) {
                            CheckAgainstDescription(check, document, map, generalProperties);
                        });
}

std::vector<std::u16string> ListNewFormDocuments(std::u16string_view folder, bool* listed) {
    std::vector<platform::FolderEntry> entries = platform::ListFolder(folder, listed);
    // Only names are tested, so a folder called a.htm stays in the list as well. Names with a
    // backslash, which POSIX file systems allow, are left out.
    std::erase_if(entries, [](const platform::FolderEntry& e) {
        return !NewFormKindOf(e.name) || e.name.find(u'\\') != std::u16string::npos;
    });
    // Sorted by bare name, so the result doesn't depend on the order in which the file system
    // lists the folder.
    std::sort(entries.begin(), entries.end(),
              [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
                  return ComesBeforeInNameOrder(a.name, b.name);
              });
    std::vector<std::u16string> paths;
    for (platform::FolderEntry& entry : entries) paths.push_back(std::move(entry.fullPath));
    return paths;
}

}  // namespace rendalix::conversion
