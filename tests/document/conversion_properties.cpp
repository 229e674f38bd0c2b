#include "document/conversion_properties.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "document/reference_conversion.h"

namespace rendalix::document::properties {

namespace {

using description::BookmarkSectionMap;

// What each byte of an RTF text is, read from its first byte: 'O' a "{"
// that opens a group, 'C' a "}" that closes one, '.' anything else.
std::string RtfByteRoles(std::string_view d) {
    std::string roles(d.size(), '.');
    std::size_t i = 0;
    while (i < d.size()) {
        const char c = d[i];
        if (c == '{' || c == '}') {
            roles[i++] = c == '{' ? 'O' : 'C';
        } else if (c != '\\' || i + 1 == d.size()) {
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(d[i + 1]))) {
            std::size_t j = i + 1;
            while (j < d.size() && std::isalpha(static_cast<unsigned char>(d[j]))) ++j;
            const std::string_view word = d.substr(i + 1, j - i - 1);
            const bool negative = j < d.size() && d[j] == '-';
            std::size_t k = negative ? j + 1 : j;
            std::size_t n = 0;
            bool digits = false;
            for (; k < d.size() && std::isdigit(static_cast<unsigned char>(d[k])); ++k) {
                digits = true;
                n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(d[k] - '0'), d.size());
            }
            if (digits) j = k;
            if (j < d.size() && d[j] == ' ') ++j;
            if (word == "bin" && digits && !negative) j = std::min(d.size(), j + n);
            i = j;
        } else if (d[i + 1] == '\'') {
            i += 2;
            for (int h = 0;
                 h < 2 && i < d.size() && std::isxdigit(static_cast<unsigned char>(d[i])); ++h) {
                ++i;
            }
        } else {
            i += 2;
        }
    }
    return roles;
}

struct Depth {
    long end = 0;
    long lowest = 0;
};

Depth RtfDepth(std::string_view d) {
    Depth depth;
    long current = 0;
    for (char role : RtfByteRoles(d)) {
        if (role == 'O') ++current;
        if (role == 'C') depth.lowest = std::min(depth.lowest, --current);
    }
    depth.end = current;
    return depth;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// Every bookmark group whose "{" and "}" are group braces and whose name
// holds no brace, as its bytes.
std::multiset<std::string> RtfMarkerGroups(std::string_view d) {
    const std::string roles = RtfByteRoles(d);
    std::multiset<std::string> groups;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (roles[i] != 'O') continue;
        std::size_t p = i + 1;
        while (p < d.size() && IsBlank(d[p])) ++p;
        if (d.substr(p, 2) != "\\*") continue;
        p += 2;
        while (p < d.size() && IsBlank(d[p])) ++p;
        if (d.substr(p, 10) != "\\bkmkstart" && d.substr(p, 8) != "\\bkmkend") continue;
        const std::size_t brace = d.find_first_of("{}", p);
        if (brace == std::string_view::npos || roles[brace] != 'C') continue;
        // No other group brace and nothing escaped in between.
        if (d.substr(i + 1, brace - i - 1).find_first_of("{}") != std::string_view::npos) continue;
        groups.insert(std::string(d.substr(i, brace + 1 - i)));
    }
    return groups;
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Every '<a' + bytes up to 0x20 + 'name=' ... '>' (any letter case) without
// "<" or ">" inside.
std::multiset<std::string> HtmlAnchorTags(std::string_view d) {
    std::multiset<std::string> tags;
    for (std::size_t i = d.find('<'); i != std::string_view::npos; i = d.find('<', i + 1)) {
        if (Lowered(d.substr(i, 2)) != "<a") continue;
        std::size_t p = i + 2;
        while (p < d.size() && static_cast<unsigned char>(d[p]) <= 0x20) ++p;
        if (Lowered(d.substr(p, 5)) != "name=") continue;
        const std::size_t close = d.find_first_of("<>", p);
        if (close == std::string_view::npos || d[close] != '>') continue;
        tags.insert(std::string(d.substr(i, close + 1 - i)));
    }
    return tags;
}

bool Includes(const std::multiset<std::string>& all, const std::multiset<std::string>& part) {
    return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool TagNameAt(std::string_view t, std::size_t p, std::string_view name) {
    if (p + name.size() > t.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Lower(t[p + i]) != name[i]) return false;
    }
    const std::size_t q = p + name.size();
    return q == t.size() || t[q] == ' ' || t[q] == '\t' || t[q] == '\n' || t[q] == '\f' ||
           t[q] == '\r' || t[q] == '/' || t[q] == '>';
}

std::string EscapedHtml(std::string_view t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool unclosedMarkup = t[i] == '<' && i + 1 < t.size() &&
                                    (std::isalpha(static_cast<unsigned char>(t[i + 1])) ||
                                     t[i + 1] == '/' || t[i + 1] == '!' || t[i + 1] == '?') &&
                                    t.find('>', i) == std::string_view::npos;
        const bool structural =
            t[i] == '<' &&
            (unclosedMarkup || t.substr(i + 1, 3) == "!--" || TagNameAt(t, i + 1, "a") ||
             (i + 1 < t.size() && t[i + 1] == '/' && TagNameAt(t, i + 2, "a")) ||
             TagNameAt(t, i + 1, "script") || TagNameAt(t, i + 1, "style") ||
             TagNameAt(t, i + 1, "textarea") || TagNameAt(t, i + 1, "title"));
        out += structural ? std::string("&lt;") : std::string(1, t[i]);
    }
    return out;
}

std::string EscapedRtf(std::string_view t) {
    // A backslash starting the control word "bin", or ending the text, is
    // doubled; then the braces are matched as the text now reads.
    std::string text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 == t.size()) {
            text += "\\\\";
            continue;
        }
        if (t[i] == '\\') {
            std::size_t j = i + 1;
            while (j < t.size() && std::isalpha(static_cast<unsigned char>(t[j]))) ++j;
            if (t.substr(i + 1, j - i - 1) == "bin") {
                text += "\\\\";
                continue;
            }
            text += t.substr(i, 2);  // a pair keeps its second byte from being read again
            ++i;
            continue;
        }
        text += t[i];
    }
    const std::string roles = RtfByteRoles(text);
    std::vector<std::size_t> unmatched;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (roles[i] == 'O') open.push_back(i);
        if (roles[i] == 'C') {
            if (open.empty()) {
                unmatched.push_back(i);
            } else {
                open.pop_back();
            }
        }
    }
    unmatched.insert(unmatched.end(), open.begin(), open.end());
    std::sort(unmatched.begin(), unmatched.end());
    std::string out;
    std::size_t from = 0;
    for (std::size_t at : unmatched) {
        out += text.substr(from, at - from) + "\\";
        from = at;
    }
    return out + text.substr(from);
}

// A bookmark of the template document that a map entry names.
struct Described {
    std::string name;
    std::string startMarker;  // RTF: the start group; HTML: '<a' ... '">'
    std::string endMarker;    // RTF: the end group; HTML: "</a>" or "" at the end
    std::string content;      // escaped
    std::string rawContent;
    bool seenByReaders;
    // RTF: as many "}" without partner in the content as "{".
    bool contentNeutral = true;
    std::size_t at = 0;  // where the start marker begins
};

bool NeutralContent(const std::string& roles, std::size_t start, std::size_t end) {
    long open = 0;
    long unmatchedCloses = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (roles[i] == 'O') ++open;
        if (roles[i] == 'C') {
            if (open > 0) {
                --open;
            } else {
                ++unmatchedCloses;
            }
        }
    }
    return open == unmatchedCloses;
}

std::size_t GroupStart(std::string_view d, std::size_t contentStart) {
    // The "{" of the start group that ends just before the content.
    return d.rfind('{', contentStart - 1);
}

std::vector<Described> DescribedBookmarks(std::string_view d, DocumentKind kind,
                                          const BookmarkSectionMap& map) {
    std::map<std::string, Described> byName;  // HTML: by upper-cased name, the later key wins
    const std::string roles = kind == DocumentKind::Rtf ? RtfByteRoles(d) : std::string();
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = reference::NarrowName(key);
        if (!name || kind == DocumentKind::Other) continue;
        std::size_t start = 0;
        std::size_t end = 0;
        Described b;
        b.name = *name;
        b.rawContent = reference::RawContent(lines, kind);
        b.content = EscapedText(b.rawContent, kind);
        if (kind == DocumentKind::Rtf) {
            if (!reference::FindRtfBookmark(d, *name, start, end)) continue;
            const std::size_t open = GroupStart(d, start);
            const std::size_t close = d.find('}', end);
            b.startMarker = std::string(d.substr(open, start - open));
            b.endMarker = std::string(d.substr(end, close + 1 - end));
            b.seenByReaders = name->find_first_of("{}") == std::string::npos &&
                              roles[open] == 'O' && roles[start - 1] == 'C' && roles[end] == 'O' &&
                              roles[close] == 'C';
            b.contentNeutral = NeutralContent(roles, start, end);
            b.at = open;
            // A start group that two names find holds the later one's content.
            std::erase_if(byName, [&](const auto& other) { return other.second.at == open; });
        } else {
            if (!reference::FindHtmlAnchor(d, *name, start, end)) continue;
            std::size_t tag = d.rfind("<a", start);
            b.startMarker = std::string(d.substr(tag, start - tag));
            b.endMarker = end < d.size() ? "</a>" : "";
            b.seenByReaders = name->find_first_of("<>") == std::string::npos;
            for (char& c : b.name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        byName[b.name] = b;
    }
    std::vector<Described> all;
    for (auto& [name, b] : byName) all.push_back(b);
    return all;
}

void CheckContents(const std::vector<Described>& described, std::string_view result,
                   std::vector<std::string>& violations) {
    for (const Described& b : described) {
        if (!b.seenByReaders) continue;
        const std::string filled = b.startMarker + b.content;
        const bool found = result.find(filled + (b.endMarker.empty() ? "</a>" : b.endMarker)) !=
                               std::string_view::npos ||
                           (b.endMarker.empty() && result.ends_with(filled));
        if (!found) violations.push_back("P3: bookmark " + b.name + " lacks its content");
    }
}

}  // namespace

std::string EscapedText(std::string_view text, DocumentKind kind) {
    if (kind == DocumentKind::Rtf) return EscapedRtf(text);
    if (kind == DocumentKind::Html) return EscapedHtml(text);
    return std::string(text);
}

std::string EscapedContent(const std::vector<std::u16string>& lines, DocumentKind kind) {
    return EscapedText(reference::RawContent(lines, kind), kind);
}

bool IsBalancedRtf(std::string_view document) {
    const Depth depth = RtfDepth(document);
    return depth.end == 0 && depth.lowest == 0;
}

std::vector<std::string> Violations(std::string_view document, DocumentKind kind,
                                    const BookmarkSectionMap& map,
                                    std::u16string_view generalProperties,
                                    std::string_view result) {
    std::vector<std::string> violations;
    const std::vector<Described> described = DescribedBookmarks(document, kind, map);
    const std::string g = EscapedText(reference::NarrowText(generalProperties, kind), kind);
    // What the inserted text brings along must be there too.
    std::string inserted = g;
    for (const Described& b : described) {
        if (b.seenByReaders) inserted += "\n" + b.content;
    }
    if (kind == DocumentKind::Rtf) {
        if (IsBalancedRtf(document) && !IsBalancedRtf(result)) {
            violations.push_back("P1: a balanced document came out unbalanced");
        }
        if (RtfDepth(document).end != RtfDepth(result).end) {
            violations.push_back("P1: the depth at the end changed");
        }
        auto wanted = RtfMarkerGroups(document);
        wanted.merge(RtfMarkerGroups(inserted));
        wanted.insert("{\\*\\bkmkstart GENERAL_PROPERTIES}");
        wanted.insert("{\\*\\bkmkend GENERAL_PROPERTIES}");
        if (!Includes(RtfMarkerGroups(result), wanted)) {
            violations.push_back("P2: a bookmark group was lost");
        }
    } else if (kind == DocumentKind::Html) {
        auto wanted = HtmlAnchorTags(document);
        wanted.merge(HtmlAnchorTags(inserted));
        wanted.insert("<a name=\"GENERAL_PROPERTIES\">");
        if (!Includes(HtmlAnchorTags(result), wanted)) {
            violations.push_back("P2: an anchor start tag was lost");
        }
    }
    if (result.find(g) == std::string_view::npos) {
        violations.push_back("P5: the general properties text is missing");
    }
    CheckContents(described, result, violations);
    return violations;
}

bool PlainResultIsSound(std::string_view document, DocumentKind kind, const BookmarkSectionMap& map,
                        std::u16string_view generalProperties, std::string_view plainResult) {
    for (const Described& b : DescribedBookmarks(document, kind, map)) {
        if (!b.seenByReaders || !b.contentNeutral) return false;
    }
    // Every entry, also one that a later key overrides, is written raw.
    for (const auto& [key, lines] : map) {
        const std::string raw = reference::RawContent(lines, kind);
        if (EscapedText(raw, kind) != raw) return false;
    }
    const std::string g = reference::NarrowText(generalProperties, kind);
    if (EscapedText(g, kind) != g) return false;
    // Every bookmark the scanner finds in the plain result holds the content
    // of the last entry that names it.
    std::map<std::string, std::string> lastContent;
    for (const auto& [key, lines] : map) {
        std::optional<std::string> name = reference::NarrowName(key);
        if (!name) continue;
        if (kind == DocumentKind::Html) {
            for (char& c : *name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        lastContent[*name] = reference::RawContent(lines, kind);
    }
    for (const auto& [name, content] : lastContent) {
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found =
            kind == DocumentKind::Rtf    ? reference::FindRtfBookmark(plainResult, name, start, end)
            : kind == DocumentKind::Html ? reference::FindHtmlAnchor(plainResult, name, start, end)
                                         : false;
        if (found && plainResult.substr(start, end - start) != content) return false;
    }
    return Violations(document, kind, map, generalProperties, plainResult).empty();
}

}  // namespace rendalix::document::properties
