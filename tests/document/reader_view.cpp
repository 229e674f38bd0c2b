/*
 * Compares a document with its converted result through the tests' own RTF and HTML readers and
 * returns messages about what differs; an empty vector means that no difference was found. One
 * entry point looks outside the filled bookmarks: it replaces them by marks, leaves out the
 * GENERAL_PROPERTIES block of the result and compares the rest. The other looks inside them and
 * compares the shown text with the map's lines. Both work on indexes into event or token lists,
 * not on byte offsets, and keep nothing between calls. Kinds other than RTF and HTML give no
 * messages.
 */
#include "document/reader_view.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "document/html_reader.h"
#include "document/reference_conversion.h"
#include "document/rtf_reader.h"

namespace rendalix::document::reader {

namespace {

using Stretch = std::pair<std::size_t, std::size_t>;  // [first, last] indexes

// Changes ASCII letters only, whatever the locale: 'a' (97) less 32 is 'A' (65), while bytes from
// 0x80 up stay as they are.
std::string Upper(std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return s;
}

// Keys for which NarrowName gives no value are left out. With upper set, keys that differ only in
// ASCII case fall together into one name.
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
    // Sorting by the first index means that a stretch can only touch the last joined one. Both
    // ends are inclusive, hence the + 1: [2,4] and [5,7] become [2,7], while [2,4] and [6,7] stay
    // apart. The max keeps the outer end of nested stretches, so [2,9] and [3,5] give [2,9].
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
    // Index of the latest start of each name that has no end yet. A further start of the same name
    // overwrites it.
    std::map<std::string, std::size_t> pending;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == RtfEvent::Kind::BookmarkStart) pending[events[i].text] = i;
        if (events[i].kind != RtfEvent::Kind::BookmarkEnd) continue;
        const auto start = pending.find(events[i].text);
        if (start == pending.end()) continue;
        // Pairs are therefore listed in the order of their ends, an inner bookmark before the one
        // around it. Erasing the start keeps a second end from using it again: starts at 2 and 5
        // with ends at 8 and 9 give the single pair [5,8].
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
        // Tested ahead of the stretches so that the block vanishes without a mark. Setting i to
        // its last index lets the loop's ++i step to the item behind it.
        if (block && i == block->first) {
            i = block->second;
            continue;
        }
        // One mark stands for the whole stretch, so the text compares equal however many items a
        // fill has put in. Six items with the stretch [2,4] give items 0 and 1, the mark and item
        // 5. Since s only moves forward, the stretches must be sorted and disjoint, as Joined
        // leaves them.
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
    // RTF names keep their case here, while CheckHtml asks for upper case.
    const std::set<std::string> names = NarrowNames(map, false);
    const std::vector<RtfEvent> before = ReadRtf(document);
    const std::vector<RtfEvent> after = ReadRtf(result);
    // Turns pairs into the stretches to mask. As RtfBookmarks lists pairs by their ends, the pair
    // kept for a repeated name is the one that ends first; later ones stay in the compared text.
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
    // Searched from the back, so the last GENERAL_PROPERTIES pair of the result is the block. An
    // earlier pair of that name is compared like other bookmarks.
    for (auto p = afterPairs.rbegin(); p != afterPairs.rend() && !block; ++p) {
        if (p->first == "GENERAL_PROPERTIES") block = p->second;
    }
    std::vector<std::pair<std::string, Stretch>> afterFilled;
    // The block has to go before filled() runs. If the map also had a GENERAL_PROPERTIES key, the
    // block could otherwise be masked too and leave a mark that the document has no counterpart
    // for.
    for (const auto& pair : afterPairs) {
        if (!block || pair.second != *block) afterFilled.push_back(pair);
    }
    // The document is passed without a block: text it already holds under GENERAL_PROPERTIES is
    // compared, not dropped.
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
        // A multiset, so a name that occurs twice has to occur twice again, while the order of the
        // pairs does not matter.
        std::multiset<std::pair<std::string, std::string>> all;
        for (const auto& [name, stretch] : pairs) {
            if (names.count(name) != 0 || (skipped && stretch == *skipped)) continue;
            std::string text;
            for (std::size_t i = stretch.first + 1; i < stretch.second; ++i) {
                // A filled bookmark may lie inside this one or overlap it, and its events may
                // change, so they are left out on both sides. For a bookmark at [1,9] around a
                // filled one at [3,5], the events 2 and 6 to 8 are compared.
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
    // Demanded of the result whether or not the document had such a bookmark.
    if (!block) changes.push_back("RTF: no GENERAL_PROPERTIES bookmark");
}

// HTML: an anchor the converter fills: '<a' + bytes up to 0x20 + 'name="X">'
// as a reader's start tag.
bool IsSearchedAnchorTag(std::string_view tag) {
    // Skips the blanks behind "<a". The cast is needed where char is signed: a byte from 0x80 up
    // would be negative there and pass for a blank.
    std::size_t p = 2;
    while (p < tag.size() && static_cast<unsigned char>(tag[p]) <= 0x20) ++p;
    // The first test also guarantees two bytes, without which substr(p, 6) could throw. The last
    // one wants the first quote after the name right before the closing '>', so <a name="X">
    // passes and <a name="X" href="y"> does not. Since <aname="X"> passes too, callers check the
    // token's name first.
    return tag.substr(0, 2) == "<a" && tag.substr(p, 6) == "name=\"" && tag.ends_with("\">") &&
           tag.find('"', p + 6) == tag.size() - 2;
}

std::string HtmlOutside(std::string_view page, const std::vector<HtmlToken>& tokens,
                        const std::vector<Stretch>& stretches, std::optional<Stretch> block) {
    return TextOutside(tokens.size(), stretches, block, [&](std::string& text, std::size_t i) {
        const std::string_view raw = page.substr(tokens[i].start, tokens[i].end - tokens[i].start);
        // Text is added without a border, so it does not matter into how many tokens a run of text
        // is split. Tags and comments are framed, which keeps them apart from text with the same
        // bytes.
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
        // Any "a" tag ends the search, also one with other attributes that IsSearchedAnchorTag
        // would refuse.
        const auto isAnchorTag = [&](const HtmlToken& token) {
            return token.name == "a" && (token.kind == HtmlToken::Kind::StartTag ||
                                         token.kind == HtmlToken::Kind::EndTag);
        };
        while (end < tokens.size() && !isAnchorTag(tokens[end])) ++end;
        const bool closedByStartTag =
            end < tokens.size() && tokens[end].kind == HtmlToken::Kind::StartTag;
        // For an anchor at token 3, an "a" start tag at 5 gives [3,4] and leaves that tag to its
        // own anchor, while "</a>" at 5 gives [3,5]. If neither follows, end equals the token
        // count and min brings it back to the last token.
        const Stretch stretch{i, closedByStartTag ? end - 1 : std::min(end, tokens.size() - 1)};
        // Set before the check for repeated names, so the last anchor of this name becomes the
        // block, whereas the stretches take the first of each name.
        if (t.nameAttribute == "GENERAL_PROPERTIES") block = stretch;
        if (!seen.insert(t.nameAttribute).second) continue;
        if (names.count(t.nameAttribute) != 0) stretches.push_back(stretch);
    }
    // The block is dropped without a mark in TextOutside, so it must not be among the marked
    // stretches as well.
    if (block) std::erase(stretches, *block);
    return Joined(stretches);
}

// Lead bytes and continuation bytes in order (overlong forms not looked at).
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte calls for; 4 stands for a byte that cannot
        // lead, such as a stray continuation byte or 0xF8. For the euro sign, E2 82 AC, 0xE2 >> 4
        // is 0xE and two bytes must follow.
        const std::size_t more = lead < 0x80           ? 0
                                 : (lead >> 5) == 0x6  ? 1
                                 : (lead >> 4) == 0xE  ? 2
                                 : (lead >> 3) == 0x1E ? 3
                                                       : 4;
        if (more == 4) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            // The length is tested first, so a sequence cut off by the end is refused without
            // reading past it. Continuation bytes begin with the bits 10, which the shift leaves
            // as 2.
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
    // HtmlFilled reports a block for either page, but only that of the result is passed on to
    // HtmlOutside. The document's own counts as page content.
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
    // Each anchor of the document uses up one of the same name in the result, so the names left at
    // the end are those the result has in addition.
    std::multiset<std::string> found = anchors(after);
    for (const std::string& name : anchors(before)) {
        const auto at = found.find(name);
        if (at == found.end()) {
            changes.push_back("HTML: anchor " + name + " was lost");
        } else {
            // Erasing by iterator removes one entry; erasing by name would remove every anchor of
            // that name and report the next one as lost.
            found.erase(at);
        }
    }
    // Asked after the matching above, so an anchor the document already had does not count: one
    // before and one after leave none, and the message is added.
    if (found.count("GENERAL_PROPERTIES") == 0) {
        changes.push_back("HTML: no GENERAL_PROPERTIES anchor");
    }
    // A page that declares UTF-8 but already held other bytes is not held to it.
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

namespace {

// What the tests' RTF reader shows for a line's character: a one-byte
// character as its byte, one above as "\u" and its number without sign.
// Raw line ends, which RTF readers pass over, show nothing (a description's
// line never holds one).
std::string RtfShown(const std::u16string& text) {
    std::string shown;
    for (const char16_t u : text) {
        if (u == u'\r' || u == u'\n') continue;
        if (u == 0) {
            // ToNarrowText writes U+0000 as '?', so that is what a reader finds.
            shown += '?';
        } else if (u <= 0xFF) {
            shown += static_cast<char>(u);
        } else {
            const auto n = static_cast<std::int16_t>(u);
            shown += "\\u" + std::to_string(n < 0 ? -static_cast<int>(n) : static_cast<int>(n));
        }
    }
    return shown;
}

// "[" + each line + ";" + "]".
std::u16string Bracketed(const std::vector<std::u16string_view>& lines) {
    std::u16string text = u"[";
    for (const std::u16string_view line : lines) {
        text += line;
        text += u';';
    }
    return text + u"]";
}

// Points from 0x10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, its upper part
// 0x3D gives D83D and its lower ten bits, 0x200, give DE00. A lone surrogate's number, such as
// 55357, stays a single unit.
void AppendUtf16(std::u16string& out, char32_t point) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
    } else {
        point -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (point >> 10));
        out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
}

// Text of an HTML page as a reader shows it: "&lt;", "&amp;" and numeric
// references turned into their character, UTF-8 read on a UTF-8 page.
std::u16string HtmlShown(std::string_view raw, bool utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < raw.size();) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        // The text is decoded once, from left to right. For "&amp;lt;" the index moves behind
        // "&amp;" before "lt;" is looked at, so the shown text is "&lt;" and not "<".
        if (raw.substr(i, 4) == "&lt;") {
            out += u'<';
            i += 4;
        } else if (raw.substr(i, 5) == "&amp;") {
            out += u'&';
            i += 5;
        } else if (raw.substr(i, 2) == "&#" && raw.find(';', i) != std::string_view::npos) {
            const std::size_t semicolon = raw.find(';', i);
            // For "&#233;" at i = 0 the semicolon is at 5, which leaves 5 - 0 - 2 = 3 digits. The
            // reference must be decimal, the form ToNarrowText writes, as stoul throws on text
            // that starts with no number.
            AppendUtf16(out, static_cast<char32_t>(
                                 std::stoul(std::string(raw.substr(i + 2, semicolon - i - 2)))));
            i = semicolon + 1;
        } else if (utf8 && byte >= 0xC0) {
            const std::size_t more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            // The mask strips the length bits of the lead byte. For E2 82 AC, more is 2 and 0x0F
            // leaves 2; adding six bits from each further byte gives 0x82 and then 0x20AC.
            char32_t point = byte & (0x3F >> more);
            for (std::size_t k = 1; k <= more && i + k < raw.size(); ++k) {
                point = (point << 6) | (static_cast<unsigned char>(raw[i + k]) & 0x3F);
            }
            AppendUtf16(out, point);
            i += more + 1;
        } else {
            // Outside UTF-8 a byte is the Latin-1 character of the same number.
            out += static_cast<char16_t>(byte);
            ++i;
        }
    }
    return out;
}

// Cuts each unit to one byte, so the key must have passed NarrowName, as the caller sees to;
// U+0141 would otherwise turn into 'A'.
std::string Upper(std::u16string_view key) {
    std::string name;
    for (const char16_t u : key) {
        name += static_cast<char>(u >= u'a' && u <= u'z' ? u - 32 : u);
    }
    return name;
}

// As readers take a marker's name: without the blanks around it.
std::string Trimmed(std::string name) {
    // Tabs are not among these blanks and stay part of the name. A name of blanks alone ends up
    // empty.
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (!name.empty() && blank(name.back())) name.pop_back();
    std::size_t first = 0;
    while (first < name.size() && blank(name[first])) ++first;
    return name.substr(first);
}

}  // namespace

// Judges the first bookmark of each name in the result, provided the document had that name and a
// filled key expects text for it. A filled name that the result lacks gives no message here.
std::vector<std::string> FilledBookmarksShowingOtherText(
    std::string_view document, DocumentKind kind, const description::BookmarkSectionMap& map,
    const std::vector<std::u16string_view>& filled, std::string_view result) {
    std::vector<std::string> wrong;
    // The text each filled name should show: the last filled key of the name.
    std::map<std::string, std::u16string> expected;
    for (const std::u16string_view key : filled) {
        const auto entry = map.find(key);
        // Skips keys that have no lines in the map or no narrow name to look for.
        if (entry == map.end() || !reference::NarrowName(key)) continue;
        const std::string name =
            kind == DocumentKind::Html ? Upper(key) : Trimmed(*reference::NarrowName(key));
        std::u16string text = Bracketed(entry->second);
        // The writer puts '?' for U+0000 in every kind, so the expected text must hold the same
        // before either branch compares it.
        for (char16_t& u : text) u = u == 0 ? u'?' : u;
        // Overwrites on purpose of the rule above: for HTML the keys Pic and PIC share the name
        // PIC, and the lines of the later one in filled are expected.
        expected[name] = text;
    }
    if (kind == DocumentKind::Rtf) {
        std::set<std::string> before;
        // Names already paired in the document. A pair that only the result has, such as an added
        // GENERAL_PROPERTIES block, is not judged as a filled bookmark.
        for (const auto& [name, stretch] : RtfBookmarks(ReadRtf(document))) before.insert(name);
        const std::vector<RtfEvent> events = ReadRtf(result);
        std::set<std::string> seen;
        for (const auto& [name, stretch] : RtfBookmarks(events)) {
            // The insert comes first, so a name counts as seen at its first pair even when that
            // pair is passed over.
            if (!seen.insert(name).second || !before.contains(name)) continue;
            const auto want = expected.find(name);
            if (want == expected.end()) continue;
            std::string shown;
            // Starts behind the start event and stops before the end event. Bookmarks nested
            // between them add only their text.
            for (std::size_t i = stretch.first + 1; i < stretch.second; ++i) {
                if (events[i].kind == RtfEvent::Kind::Text) shown += events[i].text;
            }
            if (shown != RtfShown(want->second)) {
                // The comparison above uses the whole text; only the message is cut to 200 bytes.
                wrong.push_back("RTF: bookmark " + name + " shows \"" + shown.substr(0, 200) +
                                "\", not its lines \"" + RtfShown(want->second).substr(0, 200) +
                                "\"");
            }
        }
    } else if (kind == DocumentKind::Html) {
        std::set<std::string> before;
        for (const HtmlToken& t : TokenizeHtml(document)) {
            if (t.kind == HtmlToken::Kind::StartTag && t.name == "a")
                before.insert(t.nameAttribute);
        }
        // Asked of the document and not of the result, so nothing written into the page can change
        // how its bytes are judged.
        const bool utf8 = HtmlPageIsUtf8(document);
        const std::vector<HtmlToken> tokens = TokenizeHtml(result);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const HtmlToken& t = tokens[i];
            if (t.kind != HtmlToken::Kind::StartTag || t.name != "a") continue;
            if (!IsSearchedAnchorTag(result.substr(t.start, t.end - t.start))) continue;
            if (!seen.insert(t.nameAttribute).second || !before.contains(t.nameAttribute)) continue;
            const auto want = expected.find(t.nameAttribute);
            if (want == expected.end()) continue;
            std::string raw;
            // Ends at the next "a" tag, start or end, as HtmlFilled does. The text pieces are
            // joined raw and decoded together afterwards, while other tags and comments in between
            // add nothing.
            for (std::size_t j = i + 1; j < tokens.size() && tokens[j].name != "a"; ++j) {
                if (tokens[j].kind == HtmlToken::Kind::Text) {
                    raw += result.substr(tokens[j].start, tokens[j].end - tokens[j].start);
                }
            }
            if (HtmlShown(raw, utf8) != want->second) {
                wrong.push_back("HTML: anchor " + t.nameAttribute + " shows \"" +
                                raw.substr(0, 200) + "\", not its lines");
            }
        }
    }
    return wrong;
}

}  // namespace rendalix::document::reader
