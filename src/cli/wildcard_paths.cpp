/*
 * Expands command line paths one by one: each is split into folder part and last part, the folder
 * is listed, and the names that fit the pattern come back sorted with the folder part put in front
 * again. The matcher works on bare names and touches no files.
 */
#include "cli/wildcard_paths.h"

#include <algorithm>
#include <string_view>

#include "conversion/template_listing.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace rendalix::cli {

namespace {

char16_t FoldAsciiCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
}

bool HasWildcard(std::u16string_view part) {
    return part.find_first_of(u"*?") != std::u16string_view::npos;
}

// The position just after the path's last separator (or drive colon), where
// its last part begins.
std::size_t LastPartStart(std::u16string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A colon counts only at index 1, so C:*.rtf splits into C: and *.rtf, while a colon
        // further on stays in the last part.
        if (platform::IsPathSeparator(path[i]) || (i == 1 && path[i] == u':')) start = i + 1;
    }
    return start;
}

std::vector<std::u16string> Expand(const std::u16string& path) {
    const std::size_t start = LastPartStart(path);
    const std::u16string_view pattern = std::u16string_view(path).substr(start);
    if (!HasWildcard(pattern)) return {path};
    const std::u16string folderPart = path.substr(0, start);
    std::vector<std::u16string> names;
    for (const platform::FolderEntry& entry :
         platform::ListFolder(folderPart.empty() ? u"." : folderPart)) {
        if (MatchesWildcardPattern(entry.name, pattern)) names.push_back(entry.name);
    }
    if (names.empty()) return {path};
    // Sorting comes before the folder part is added, so the bare names are what the order
    // compares.
    std::sort(names.begin(), names.end(), conversion::ComesBeforeInNameOrder);
    for (std::u16string& name : names) name.insert(0, folderPart);
    return names;
}

}  // namespace

// Backtracking over the last "*": linear in practice, and names are short.
bool MatchesWildcardPattern(std::u16string_view name, std::u16string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::u16string_view::npos;
    std::size_t nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || FoldAsciiCase(pattern[p]) == FoldAsciiCase(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::u16string_view::npos) {
            // On a mismatch the last star takes in one more character and matching resumes behind
            // it. With a*b against aab, the star first holds nothing, b fails on the second a, the
            // star grows to cover it, and b then meets the last character.
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

std::vector<std::u16string> ExpandWildcardPaths(const std::vector<std::u16string>& paths) {
    std::vector<std::u16string> expanded;
    for (const std::u16string& path : paths) {
        for (std::u16string& one : Expand(path)) expanded.push_back(std::move(one));
    }
    return expanded;
}

}  // namespace rendalix::cli
