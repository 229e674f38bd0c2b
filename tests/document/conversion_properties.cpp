#include "document/conversion_properties.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "document/html_reader.h"
#include "document/reference_conversion.h"
#include "document/rtf_reader.h"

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

bool StartsAsBookmarkGroup(std::string_view d, std::size_t open) {
    std::size_t p = open + 1;
    while (p < d.size() && IsBlank(d[p])) ++p;
    if (d.substr(p, 2) != "\\*") return false;
    p += 2;
    while (p < d.size() && IsBlank(d[p])) ++p;
    return d.substr(p, 10) == "\\bkmkstart" || d.substr(p, 8) == "\\bkmkend";
}

// The text with the inside of every group that starts as a bookmark group
// but holds a group before its "}", or is never closed, made zero bytes
// (which no name holds), offsets kept: readers take all of it as the
// marker's name, so no bookmark group in there counts.
std::string WithoutNameHoldingGroups(std::string_view d) {
    const std::string roles = RtfByteRoles(d);
    std::string out(d);
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (roles[i] != 'O' || !StartsAsBookmarkGroup(d, i)) continue;
        std::size_t j = i + 1;
        while (j < d.size() && roles[j] == '.') ++j;
        if (j < d.size() && roles[j] == 'C') continue;
        long depth = 1;
        for (j = i + 1; j < d.size() && depth > 0; ++j) {
            if (roles[j] == 'O') ++depth;
            if (roles[j] == 'C') --depth;
        }
        const std::size_t close = depth == 0 ? j - 1 : d.size();
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  out.begin() + static_cast<std::ptrdiff_t>(close), '\0');
        i = close;
    }
    return out;
}

// Every bookmark group whose "{" and "}" are group braces and whose name
// holds no brace, as its bytes.
std::multiset<std::string> RtfMarkerGroups(std::string_view text) {
    const std::string d = WithoutNameHoldingGroups(text);
    const std::string roles = RtfByteRoles(d);
    std::multiset<std::string> groups;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (roles[i] != 'O' || !StartsAsBookmarkGroup(d, i)) continue;
        const std::size_t brace = d.find_first_of("{}", i + 1);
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

bool TextOnlyElement(const std::string& n) {
    static const std::set<std::string> names = {"script",   "style",     "textarea", "title",
                                                "xmp",      "plaintext", "iframe",   "noembed",
                                                "noframes", "noscript"};
    return names.count(n) != 0;
}

// A bookmark of the template document that a map entry names.
struct Described {
    std::string name;
    std::string startMarker;  // RTF: the start group; HTML: '<a' ... '">'
    std::string endMarker;    // RTF: the end group; HTML: "</a>" or "" at the end
    std::string content;      // escaped
    std::string rawContent;
    bool seenByReaders;
    // RTF: as many "}" without partner in the content as "{"; HTML: no "a"
    // start tag in the content.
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

bool Utf8Page(std::string_view d, DocumentKind kind) {
    return kind == DocumentKind::Html && reader::HtmlPageIsUtf8(d);
}

// Whether an RTF document holds "\ucN" with N other than 1 anywhere.
bool OtherUnicodeSkip(std::string_view d, DocumentKind kind) {
    if (kind != DocumentKind::Rtf) return false;
    for (std::size_t at = d.find("\\uc"); at != std::string_view::npos;
         at = d.find("\\uc", at + 1)) {
        std::size_t end = at + 3;
        if (end < d.size() && d[end] == '-') return true;
        while (end < d.size() && d[end] >= '0' && d[end] <= '9') ++end;
        if (end > at + 3 && d.substr(at + 3, end - at - 3) != "1") return true;
    }
    return false;
}

std::string WrittenText(std::u16string_view text, std::string_view document, DocumentKind kind) {
    return properties::WrittenText(text, kind, Utf8Page(document, kind),
                                   OtherUnicodeSkip(document, kind));
}

// "[" + every line followed by ";" + "]".
std::u16string Bracketed(const std::vector<std::u16string_view>& lines) {
    std::u16string text = u"[";
    for (const std::u16string_view line : lines) {
        text += line;
        text += u';';
    }
    return text + u"]";
}

// Whether any of [from, to) is no markup for a reader.
bool TouchesHiddenStretch(const std::vector<std::pair<std::size_t, std::size_t>>& hidden,
                          std::size_t from, std::size_t to) {
    for (const auto& [start, end] : hidden) {
        if (start < to && from < end) return true;
    }
    return false;
}

// Whether `offset` lies inside a tag, after its "<" (in an attribute value,
// or swallowed by it): readers see no markup there.
bool InsideTag(const std::vector<reader::HtmlToken>& tokens, std::size_t offset) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const reader::HtmlToken& t) {
        const bool tag = t.kind == reader::HtmlToken::Kind::StartTag ||
                         t.kind == reader::HtmlToken::Kind::EndTag;
        return tag && t.start < offset && offset < t.end;
    });
}

// Whether the page's end cuts off markup: a tag or comment, or the content
// of a text-only element; or ends in "</", text at the end that anything
// appended turns into markup.
bool EndsInCutOffMarkup(std::string_view page, const std::vector<reader::HtmlToken>& tokens) {
    if (page.ends_with("</")) return true;
    if (tokens.empty()) return false;
    const reader::HtmlToken& last = tokens.back();
    const auto textOnlyStart = [](const reader::HtmlToken& t) {
        return t.kind == reader::HtmlToken::Kind::StartTag && TextOnlyElement(t.name);
    };
    if (last.cut || textOnlyStart(last)) return true;
    return last.kind == reader::HtmlToken::Kind::Text && tokens.size() > 1 &&
           textOnlyStart(tokens[tokens.size() - 2]) && tokens[tokens.size() - 2].end == last.start;
}

// Whether the page has a "GENERAL_PROPERTIES" anchor start tag that readers
// see as one.
bool BlockSeenByReaders(std::string_view page) {
    const auto tokens = reader::TokenizeHtml(page);
    return std::any_of(tokens.begin(), tokens.end(), [](const reader::HtmlToken& t) {
        return t.kind == reader::HtmlToken::Kind::StartTag && t.name == "a" &&
               t.nameAttribute == "GENERAL_PROPERTIES";
    });
}

std::vector<Described> DescribedBookmarks(std::string_view d, DocumentKind kind,
                                          const BookmarkSectionMap& map) {
    const auto hidden = kind == DocumentKind::Html
                            ? reader::HtmlHiddenStretches(d)
                            : std::vector<std::pair<std::size_t, std::size_t>>();
    std::map<std::string, Described> byName;  // HTML: by upper-cased name, the later key wins
    const std::string roles = kind == DocumentKind::Rtf ? RtfByteRoles(d) : std::string();
    const std::string markers = kind == DocumentKind::Rtf ? WithoutNameHoldingGroups(d) : "";
    const std::vector<reader::HtmlToken> tokens =
        kind == DocumentKind::Html ? reader::TokenizeHtml(d) : std::vector<reader::HtmlToken>();
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = reference::NarrowName(key);
        if (!name || kind == DocumentKind::Other) continue;
        std::size_t start = 0;
        std::size_t end = 0;
        Described b;
        b.name = *name;
        b.rawContent = reference::RawContent(lines, kind);
        b.content = WrittenText(Bracketed(lines), d, kind);
        if (kind == DocumentKind::Rtf) {
            if (!reference::FindRtfBookmark(markers, *name, start, end)) continue;
            // A start group repeated before the end group: readers pair the
            // last one with it.
            for (std::size_t later = start, laterEnd = 0;
                 reference::FindRtfBookmark(markers, *name, later, laterEnd) && laterEnd == end;) {
                start = later;
            }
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
            std::size_t tag = d.rfind("<a", start - 1);
            b.startMarker = std::string(d.substr(tag, start - tag));
            b.endMarker = end < d.size() ? "</a>" : "";
            b.seenByReaders = name->find_first_of("<>") == std::string::npos &&
                              !TouchesHiddenStretch(hidden, tag, std::min(d.size(), end + 4)) &&
                              !InsideTag(tokens, tag) &&
                              (end == d.size() || !InsideTag(tokens, end));
            // An "a" start tag in the content ends the anchor for readers.
            b.contentNeutral = std::none_of(tokens.begin(), tokens.end(), [&](const auto& t) {
                return t.kind == reader::HtmlToken::Kind::StartTag && t.name == "a" &&
                       t.start >= start && t.start < end;
            });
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

std::string WrittenText(std::u16string_view text, DocumentKind kind, bool utf8Page,
                        bool unicodeInOwnGroup) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (u == 0) {
            out += '?';
        } else if (kind == DocumentKind::Rtf) {
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u <= 0xFF) {
                out += static_cast<char>(u);
            } else {
                std::size_t j = i;
                if (unicodeInOwnGroup) out += "{\\uc1";
                do {
                    out += "\\u" + std::to_string(static_cast<std::int16_t>(text[j])) + "?";
                    ++j;
                } while (unicodeInOwnGroup && j < text.size() && text[j] > 0xFF);
                if (unicodeInOwnGroup) out += "}";
                i = j - 1;
            }
        } else if (kind == DocumentKind::Html) {
            if (u == '<') {
                out += "&lt;";
            } else if (u == '&') {
                out += "&amp;";
            } else if (u < 0x80 || (u <= 0xFF && !utf8Page)) {
                out += static_cast<char>(u);
            } else {
                const char32_t point =
                    pair ? 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00) : u;
                out += "&#" + std::to_string(static_cast<std::uint32_t>(point)) + ";";
                if (pair) ++i;
            }
        } else {
            out += u <= 0xFF ? static_cast<char>(u) : '?';
            if (pair) ++i;
        }
    }
    return out;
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
    const std::string g = WrittenText(generalProperties, document, kind);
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
        if (!BlockSeenByReaders(result)) {
            violations.push_back("P6: readers see no GENERAL_PROPERTIES anchor");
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
    // The plain way also takes groups inside one that holds a marker's name
    // for markers.
    if (kind == DocumentKind::Rtf) {
        const std::string markers = WithoutNameHoldingGroups(document);
        for (const auto& [key, lines] : map) {
            const std::optional<std::string> name = reference::NarrowName(key);
            if (!name) continue;
            std::size_t start[2] = {0, 0};
            std::size_t end[2] = {0, 0};
            const bool found = reference::FindRtfBookmark(document, *name, start[0], end[0]);
            if (found != reference::FindRtfBookmark(markers, *name, start[1], end[1]) ||
                start[0] != start[1] || end[0] != end[1]) {
                return false;
            }
        }
    }
    // The plain way takes the first search tag of a name, and the first
    // "</body>", whatever readers take them for.
    if (kind == DocumentKind::Html) {
        const auto hidden = reader::HtmlHiddenStretches(document);
        const auto tokens = reader::TokenizeHtml(document);
        const auto unseen = [&](std::size_t from, std::size_t to) {
            return TouchesHiddenStretch(hidden, from, to) || InsideTag(tokens, from);
        };
        for (const auto& [key, lines] : map) {
            std::optional<std::string> name = reference::NarrowName(key);
            if (!name) continue;
            for (char& c : *name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            const std::size_t tag = document.find("name=\"" + *name + "\">");
            if (tag == std::string_view::npos) continue;
            // Its own tag starts at the "<" before it; inside another it is no tag.
            const std::size_t lt = document.rfind('<', tag);
            if (unseen(lt == std::string_view::npos ? tag : lt, tag + 1)) return false;
        }
        const std::size_t bodyEnd = document.find("</body>");
        if (bodyEnd != std::string_view::npos && unseen(bodyEnd, bodyEnd + 7)) return false;
        // Nor after the document's own GENERAL_PROPERTIES anchors, when one
        // stands after that "</body>".
        if (bodyEnd != std::string_view::npos &&
            std::any_of(tokens.begin(), tokens.end(), [&](const reader::HtmlToken& t) {
                return t.kind == reader::HtmlToken::Kind::StartTag && t.name == "a" &&
                       t.nameAttribute == "GENERAL_PROPERTIES" && t.start > bodyEnd;
            })) {
            return false;
        }
        // The plain way appends the block to a page that has no "</body>" once
        // filled, also into markup that the page's end cuts off.
        std::string filled(document);
        reference::FillBookmarksByRescanning(filled, kind, map);
        if (filled.find("</body>") == std::string::npos &&
            EndsInCutOffMarkup(filled, reader::TokenizeHtml(filled))) {
            return false;
        }
    }
    // Every entry, also one that a later key overrides, is written as the
    // plain way writes it.
    for (const auto& [key, lines] : map) {
        if (WrittenText(Bracketed(lines), document, kind) != reference::RawContent(lines, kind)) {
            return false;
        }
    }
    if (WrittenText(generalProperties, document, kind) !=
        reference::NarrowText(generalProperties, kind)) {
        return false;
    }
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
