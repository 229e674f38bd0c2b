#include "document/reader_view.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "document/html_reader.h"
#include "document/reference_conversion.h"
#include "document/rtf_reader.h"

namespace rendalix::document::reader {

namespace {

using Stretch = std::pair<std::size_t, std::size_t>;  // [first, last] indexes

std::string Upper(std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return s;
}

std::set<std::string> NarrowNames(const description::BookmarkSectionMap& map, bool upper) {
    std::set<std::string> names;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = reference::NarrowName(key);
        if (name) names.insert(upper ? Upper(*name) : *name);
    }
    return names;
}

// Overlapping stretches joined, in order.
std::vector<Stretch> Joined(std::vector<Stretch> stretches) {
    std::sort(stretches.begin(), stretches.end());
    std::vector<Stretch> joined;
    for (const Stretch& s : stretches) {
        if (!joined.empty() && s.first <= joined.back().second + 1) {
            joined.back().second = std::max(joined.back().second, s.second);
        } else {
            joined.push_back(s);
        }
    }
    return joined;
}

// RTF: bookmarks as a reader pairs them: an end with the last start of its
// name before it.
std::vector<std::pair<std::string, Stretch>> RtfBookmarks(const std::vector<RtfEvent>& events) {
    std::vector<std::pair<std::string, Stretch>> pairs;
    std::map<std::string, std::size_t> pending;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == RtfEvent::Kind::BookmarkStart) pending[events[i].text] = i;
        if (events[i].kind != RtfEvent::Kind::BookmarkEnd) continue;
        const auto start = pending.find(events[i].text);
        if (start == pending.end()) continue;
        pairs.push_back({events[i].text, {start->second, i}});
        pending.erase(start);
    }
    return pairs;
}

// What a reader shows of `count` items outside the stretches: each stretch
// becomes one mark, the GENERAL_PROPERTIES block nothing, and `append` adds
// what item i shows.
template <typename Append>
std::string TextOutside(std::size_t count, const std::vector<Stretch>& stretches,
                        std::optional<Stretch> block, Append append) {
    std::string text;
    std::size_t s = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (block && i == block->first) {
            i = block->second;
            continue;
        }
        if (s < stretches.size() && i >= stretches[s].first) {
            text += "\x02";
            i = stretches[s++].second;
            continue;
        }
        append(text, i);
    }
    return text;
}

// The shown text outside the stretches.
std::string RtfTextOutside(const std::vector<RtfEvent>& events,
                           const std::vector<Stretch>& stretches, std::optional<Stretch> block) {
    return TextOutside(events.size(), stretches, block, [&](std::string& text, std::size_t i) {
        if (events[i].kind == RtfEvent::Kind::Text) text += events[i].text;
    });
}

void CheckRtf(std::string_view document, const description::BookmarkSectionMap& map,
              std::string_view result, std::vector<std::string>& changes) {
    const std::set<std::string> names = NarrowNames(map, false);
    const std::vector<RtfEvent> before = ReadRtf(document);
    const std::vector<RtfEvent> after = ReadRtf(result);
    const auto filled = [&](const std::vector<std::pair<std::string, Stretch>>& pairs) {
        std::vector<Stretch> stretches;
        std::set<std::string> seen;
        for (const auto& [name, stretch] : pairs) {
            if (!seen.insert(name).second) continue;  // the first of a name is filled
            if (names.count(name) != 0) stretches.push_back(stretch);
        }
        return Joined(stretches);
    };
    const auto beforePairs = RtfBookmarks(before);
    const auto afterPairs = RtfBookmarks(after);
    std::optional<Stretch> block;
    for (auto p = afterPairs.rbegin(); p != afterPairs.rend() && !block; ++p) {
        if (p->first == "GENERAL_PROPERTIES") block = p->second;
    }
    std::vector<std::pair<std::string, Stretch>> afterFilled;
    for (const auto& pair : afterPairs) {
        if (!block || pair.second != *block) afterFilled.push_back(pair);
    }
    if (RtfTextOutside(before, filled(beforePairs), std::nullopt) !=
        RtfTextOutside(after, filled(afterFilled), block)) {
        changes.push_back("RTF: the text outside the filled bookmarks changed");
    }
    // Every other bookmark is there, holding what it held outside the filled
    // ones.
    const auto others = [&](const std::vector<RtfEvent>& events,
                            const std::vector<std::pair<std::string, Stretch>>& pairs,
                            std::optional<Stretch> skipped) {
        const std::vector<Stretch> cut = filled(pairs);
        std::multiset<std::pair<std::string, std::string>> all;
        for (const auto& [name, stretch] : pairs) {
            if (names.count(name) != 0 || (skipped && stretch == *skipped)) continue;
            std::string text;
            for (std::size_t i = stretch.first + 1; i < stretch.second; ++i) {
                const bool inCut = std::any_of(cut.begin(), cut.end(), [&](const Stretch& c) {
                    return c.first <= i && i <= c.second;
                });
                if (!inCut && events[i].kind == RtfEvent::Kind::Text) text += events[i].text;
            }
            all.insert({name, text});
        }
        return all;
    };
    if (others(before, beforePairs, std::nullopt) != others(after, afterFilled, block)) {
        changes.push_back("RTF: a bookmark was lost or holds other text");
    }
    if (!block) changes.push_back("RTF: no GENERAL_PROPERTIES bookmark");
}

// HTML: an anchor the converter fills: '<a' + bytes up to 0x20 + 'name="X">'
// as a reader's start tag.
bool IsSearchedAnchorTag(std::string_view tag) {
    std::size_t p = 2;
    while (p < tag.size() && static_cast<unsigned char>(tag[p]) <= 0x20) ++p;
    return tag.substr(0, 2) == "<a" && tag.substr(p, 6) == "name=\"" && tag.ends_with("\">") &&
           tag.find('"', p + 6) == tag.size() - 2;
}

std::string HtmlOutside(std::string_view page, const std::vector<HtmlToken>& tokens,
                        const std::vector<Stretch>& stretches, std::optional<Stretch> block) {
    return TextOutside(tokens.size(), stretches, block, [&](std::string& text, std::size_t i) {
        const std::string_view raw = page.substr(tokens[i].start, tokens[i].end - tokens[i].start);
        if (tokens[i].kind == HtmlToken::Kind::Text) {
            text += raw;
        } else {
            text += "\x01" + std::string(raw) + "\x01";
        }
    });
}

// The first anchor of each name, from its start tag to the "</a>" after it
// (or the end), or to just before the next "a" start tag, which closes it
// for a browser.
std::vector<Stretch> HtmlFilled(std::string_view page, const std::vector<HtmlToken>& tokens,
                                const std::set<std::string>& names, std::optional<Stretch>& block) {
    std::vector<Stretch> stretches;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const HtmlToken& t = tokens[i];
        if (t.kind != HtmlToken::Kind::StartTag || t.name != "a") continue;
        const std::string_view raw = page.substr(t.start, t.end - t.start);
        if (!IsSearchedAnchorTag(raw)) continue;
        std::size_t end = i + 1;
        const auto isAnchorTag = [&](const HtmlToken& token) {
            return token.name == "a" && (token.kind == HtmlToken::Kind::StartTag ||
                                         token.kind == HtmlToken::Kind::EndTag);
        };
        while (end < tokens.size() && !isAnchorTag(tokens[end])) ++end;
        const bool closedByStartTag =
            end < tokens.size() && tokens[end].kind == HtmlToken::Kind::StartTag;
        const Stretch stretch{i, closedByStartTag ? end - 1 : std::min(end, tokens.size() - 1)};
        if (t.nameAttribute == "GENERAL_PROPERTIES") block = stretch;
        if (!seen.insert(t.nameAttribute).second) continue;
        if (names.count(t.nameAttribute) != 0) stretches.push_back(stretch);
    }
    if (block) std::erase(stretches, *block);
    return Joined(stretches);
}

// Lead bytes and continuation bytes in order (overlong forms not looked at).
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t more = lead < 0x80           ? 0
                                 : (lead >> 5) == 0x6  ? 1
                                 : (lead >> 4) == 0xE  ? 2
                                 : (lead >> 3) == 0x1E ? 3
                                                       : 4;
        if (more == 4) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        }
        i += more + 1;
    }
    return true;
}

void CheckHtml(std::string_view document, const description::BookmarkSectionMap& map,
               std::string_view result, std::vector<std::string>& changes) {
    const std::set<std::string> names = NarrowNames(map, true);
    const std::vector<HtmlToken> before = TokenizeHtml(document);
    const std::vector<HtmlToken> after = TokenizeHtml(result);
    std::optional<Stretch> ownBlock;
    std::optional<Stretch> block;
    const std::vector<Stretch> filledBefore = HtmlFilled(document, before, names, ownBlock);
    const std::vector<Stretch> filledAfter = HtmlFilled(result, after, names, block);
    if (HtmlOutside(document, before, filledBefore, std::nullopt) !=
        HtmlOutside(result, after, filledAfter, block)) {
        changes.push_back("HTML: the page outside the filled anchors changed");
    }
    const auto anchors = [](const std::vector<HtmlToken>& tokens) {
        std::multiset<std::string> all;
        for (const HtmlToken& t : tokens) {
            if (t.kind == HtmlToken::Kind::StartTag && t.name == "a" && !t.nameAttribute.empty())
                all.insert(t.nameAttribute);
        }
        return all;
    };
    std::multiset<std::string> found = anchors(after);
    for (const std::string& name : anchors(before)) {
        const auto at = found.find(name);
        if (at == found.end()) {
            changes.push_back("HTML: anchor " + name + " was lost");
        } else {
            found.erase(at);
        }
    }
    if (found.count("GENERAL_PROPERTIES") == 0) {
        changes.push_back("HTML: no GENERAL_PROPERTIES anchor");
    }
    if (HtmlPageIsUtf8(document) && ValidUtf8(document) && !ValidUtf8(result)) {
        changes.push_back("HTML: a UTF-8 page is no longer UTF-8");
    }
}

}  // namespace

std::vector<std::string> ChangesOutsideBookmarks(std::string_view document, DocumentKind kind,
                                                 const description::BookmarkSectionMap& map,
                                                 std::string_view result) {
    std::vector<std::string> changes;
    if (kind == DocumentKind::Rtf) CheckRtf(document, map, result, changes);
    if (kind == DocumentKind::Html) CheckHtml(document, map, result, changes);
    return changes;
}

}  // namespace rendalix::document::reader
