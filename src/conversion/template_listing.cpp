/*
 * Turns a folder's entries into a sorted list of name and path pairs. ListTemplateFolder filters
 * what the platform lists by extension, joins each kept name to the folder and sorts at the end.
 * The filter and the sort share one ASCII-only case folding, so other letters compare by their
 * code units.
 */
#include "conversion/template_listing.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/path.h"

namespace rendalix::conversion {

namespace {

char16_t FoldAsciiCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
}

bool HasIniExtension(std::u16string_view name) {
    constexpr std::u16string_view kExtension = u".ini";
    // Without this check the unsigned subtraction below would wrap for a shorter name; a name that
    // is just ".ini" passes.
    if (name.size() < kExtension.size()) return false;
    const std::u16string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                      [](char16_t a, char16_t b) { return FoldAsciiCase(a) == b; });
}

bool ComesBefore(const TemplateEntry& a, const TemplateEntry& b) {
    return ComesBeforeInNameOrder(a.first, b.first);
}

std::u16string JoinFolderAndName(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    // back() needs a non-empty folder, which ListTemplateFolder ensures by returning early.
    if (!platform::IsPathSeparator(path.back())) path += platform::kPathSeparator;
    path += name;
    return path;
}

}  // namespace

// Name order with A-Z folded to a-z; names equal that way keep byte order.
bool ComesBeforeInNameOrder(std::u16string_view a, std::u16string_view b) {
    const auto folded = [](char16_t x, char16_t y) { return FoldAsciiCase(x) < FoldAsciiCase(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    // Neither name precedes the other only when they fold alike: "A.ini" and "a.ini" reach the
    // last line, where 'A' (0x41) sorts before 'a' (0x61).
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    return a < b;
}

std::vector<TemplateEntry> ListTemplateFolder(std::u16string_view folder, bool* listed) {
    std::vector<TemplateEntry> templates;
    // Set before the early return, so that an empty folder name reports false too.
    if (listed != nullptr) *listed = false;
    if (folder.empty()) return templates;
    // Folders whose names match are taken too, as a "*.ini" search takes them.
    for (const platform::FolderEntry& entry : platform::ListFolder(folder, listed)) {
        if (HasIniExtension(entry.name) && entry.name.find(u'\\') == std::u16string::npos) {
            templates.emplace_back(entry.name, JoinFolderAndName(folder, entry.name));
        }
    }
    std::sort(templates.begin(), templates.end(), ComesBefore);
    return templates;
}

}  // namespace rendalix::conversion
