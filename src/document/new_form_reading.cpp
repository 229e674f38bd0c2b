#include "document/new_form_reading.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/bookmark_search.h"
#include "document/html_anchor_index.h"
#include "document/html_anchor_scanner.h"
#include "document/html_markup.h"
#include "document/html_page_encoding.h"
#include "document/html_text.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_index.h"
#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_text.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

// Each name once, in the order they first stand there.
std::vector<std::string_view> EachOnce(std::vector<std::string_view> names) {
    std::unordered_set<std::string_view> seen;
    std::erase_if(names, [&](std::string_view name) { return !seen.insert(name).second; });
    return names;
}

// A 'name="' attribute whose value runs to the first ">" after it and is
// closed by '"' just before it, as the anchor index reads it.
struct NameAttribute {
    std::size_t offset;
    std::size_t end;  // just after its ">"
    std::string_view value;
};

// Reads the 'name="' attributes at offsets given in ascending order.
class NameAttributeReader {
  public:
    NameAttributeReader(std::string_view text, const std::vector<HtmlTextRange>& markupFree)
        : text_(text), markupFree_(markupFree) {}

    // The attribute at `offset`, when it stands in an anchor start tag that
    // readers see as markup.
    std::optional<NameAttribute> At(std::size_t offset) {
        const std::size_t valueStart = offset + kHtmlNameAttribute.size();
        // The ">" is looked up once for a run of attributes before it.
        if (greater_ < valueStart) greater_ = text_.find('>', valueStart);
        if (greater_ == std::string_view::npos) return std::nullopt;
        if (greater_ == valueStart || text_[greater_ - 1] != '"') return std::nullopt;
        if (InMarkupFreeRange(markupFree_, offset, nextRange_)) return std::nullopt;
        if (!CheckAnchorOpening(text_, offset).passes) return std::nullopt;
        return NameAttribute{offset, greater_ + 1,
                             text_.substr(valueStart, greater_ - 1 - valueStart)};
    }

  private:
    std::string_view text_;
    const std::vector<HtmlTextRange>& markupFree_;
    std::size_t nextRange_ = 0;
    std::size_t greater_ = 0;
};

// The name attributes of the anchor start tags that readers see as anchors
// (as markup, and not where an "a" is no anchor), in document order.
std::vector<NameAttribute> AnchorNameAttributes(std::string_view text) {
    const std::vector<HtmlTextRange> markupFree = HtmlMarkupFreeRanges(text);
    const std::vector<HtmlTextRange> noAnchor = HtmlNoAnchorRanges(text, markupFree);
    std::vector<NameAttribute> found;
    NameAttributeReader reader(text, markupFree);
    std::size_t nextNoAnchor = 0;
    for (std::size_t offset = text.find(kHtmlNameAttribute); offset != std::string_view::npos;
         offset = text.find(kHtmlNameAttribute, offset + 1)) {
        const std::optional<NameAttribute> attribute = reader.At(offset);
        if (attribute && !InMarkupFreeRange(noAnchor, offset, nextNoAnchor)) {
            found.push_back(*attribute);
        }
    }
    return found;
}

std::vector<std::optional<std::string_view>> RtfContents(std::string_view text,
                                                         const std::vector<std::string>& names) {
    std::vector<std::optional<std::string_view>> contents(names.size());
    const RtfBraces braces(text);
    const RtfBookmarkIndex index(text, braces, names);
    const std::vector<RtfByteRange> skipped = RtfSkippedGroups(text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!RtfBookmarkIndex::CanSearch(names[i])) continue;
        // Only a bookmark whose groups readers see as groups is one (and
        // filled), and only where readers show text.
        if (const auto at = index.Find(i); at && HasRealRtfGroups(braces, *at) &&
                                           !InRtfRanges(skipped, at->markerStart) &&
                                           !InRtfRanges(skipped, at->contentEnd)) {
            contents[i] = text.substr(at->contentStart, at->contentEnd - at->contentStart);
        }
    }
    return contents;
}

// The first "</a>" at or after `offset` that readers see as markup, or the
// text's end; `closings` are those "</a>", in order.
std::size_t ContentEnd(const std::vector<std::size_t>& closings, std::size_t offset,
                       std::size_t size) {
    const std::size_t c = FirstMarkerFrom(closings, offset, [](std::size_t at) { return at; });
    return c == closings.size() ? size : closings[c];
}

std::vector<std::size_t> AnchorClosings(std::string_view text) {
    const std::vector<HtmlTextRange> markupFree = HtmlMarkupFreeRanges(text);
    std::vector<std::size_t> closings;
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlAnchorClosing); at != std::string_view::npos;
         at = text.find(kHtmlAnchorClosing, at + 1)) {
        if (!InMarkupFreeRange(markupFree, at, nextRange)) closings.push_back(at);
    }
    return closings;
}

// The first anchor start tag of the name (upper-cased) that readers see as
// one: a search tag that stands as text (escaped in a filled content, in a
// meta element) is passed over, as the conversion passes over those in the
// contents it replaced; its content runs to the next "</a>".
std::vector<std::optional<std::string_view>> HtmlContents(std::string_view text,
                                                          const std::vector<std::string>& names) {
    std::unordered_map<std::string_view, const NameAttribute*> firstByName;
    const std::vector<NameAttribute> attributes = AnchorNameAttributes(text);
    for (const NameAttribute& attribute : attributes) {
        firstByName.try_emplace(attribute.value, &attribute);
    }
    const std::vector<std::size_t> closings = AnchorClosings(text);
    std::vector<std::optional<std::string_view>> contents(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string tagName = HtmlAnchorIndex::TagName(names[i]);
        if (!HtmlAnchorIndex::CanSearch(tagName)) continue;
        const auto first = firstByName.find(tagName);
        if (first == firstByName.end()) continue;
        const std::size_t start = first->second->end;
        contents[i] = text.substr(start, ContentEnd(closings, start, text.size()) - start);
    }
    return contents;
}

// The last end group of the name, paired as readers pair it: with the last
// start group before it.
std::optional<std::string_view> LastRtfContent(std::string_view text, std::string_view name) {
    const RtfBraces braces(text);
    const std::vector<RtfByteRange> skipped = RtfSkippedGroups(text);
    std::optional<std::size_t> lastEnd;
    std::vector<std::size_t> startEnds;  // just after each start group
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        std::size_t groupEnd = 0;
        if (const auto group = NameHoldingGroupAt(text, braces, open)) {
            open = group->end - 1;
        } else if (InRtfRanges(skipped, open)) {
            continue;
        } else if (MatchBookmarkGroup(text, open, kRtfStartKeyword, name, groupEnd)) {
            startEnds.push_back(groupEnd);
        } else if (MatchBookmarkGroup(text, open, kRtfEndKeyword, name, groupEnd)) {
            lastEnd = open;
        }
    }
    if (!lastEnd) return std::nullopt;
    const auto after = std::upper_bound(startEnds.begin(), startEnds.end(), *lastEnd);
    if (after == startEnds.begin()) return std::nullopt;
    const std::size_t contentStart = *std::prev(after);
    return text.substr(contentStart, *lastEnd - contentStart);
}

std::optional<std::string_view> LastHtmlContent(std::string_view text, std::string_view name) {
    const std::string tagName = AnchorTagName(name);
    const std::vector<NameAttribute> attributes = AnchorNameAttributes(text);
    const auto last = std::find_if(attributes.rbegin(), attributes.rend(),
                                   [&](const NameAttribute& a) { return a.value == tagName; });
    if (last == attributes.rend()) return std::nullopt;
    const std::size_t start = last->end;
    return text.substr(start, ContentEnd(AnchorClosings(text), start, text.size()) - start);
}

}  // namespace

std::vector<std::string_view> RtfBookmarkNames(std::string_view document, const RtfBraces& braces,
                                               const std::vector<std::size_t>& opens) {
    std::vector<std::string_view> names;
    for (const std::size_t open : opens) {
        RtfBookmarkGroup group;
        if (ReadRtfBookmarkGroup(document, open, document.size(), group) && group.isStart &&
            braces.IsGroupBrace(open)) {
            names.push_back(group.name);
        }
    }
    return EachOnce(std::move(names));
}

std::vector<std::string_view> HtmlAnchorNames(std::string_view document,
                                              const std::vector<HtmlTextRange>& markupFree,
                                              const std::vector<std::size_t>& offsets) {
    std::vector<std::string_view> names;
    NameAttributeReader reader(document, markupFree);
    for (const std::size_t offset : offsets) {
        const std::optional<NameAttribute> attribute = reader.At(offset);
        if (attribute && HtmlAnchorIndex::CanSearch(attribute->value)) {
            names.push_back(attribute->value);
        }
    }
    return EachOnce(std::move(names));
}

std::vector<std::string> DocumentBookmarkNames(std::string_view document, DocumentKind kind) {
    std::vector<std::size_t> candidates;
    std::vector<std::string_view> names;
    // Only where readers see bookmarks.
    if (kind == DocumentKind::Rtf) {
        const RtfBraces braces(document);
        const RtfBookmarkIndex searchedForNone(document, braces, {}, &candidates);
        const std::vector<RtfByteRange> skipped = RtfSkippedGroups(document);
        std::erase_if(candidates, [&](std::size_t open) { return InRtfRanges(skipped, open); });
        names = RtfBookmarkNames(document, braces, candidates);
    } else if (kind == DocumentKind::Html) {
        const std::vector<HtmlTextRange> markupFree = HtmlMarkupFreeRanges(document);
        const HtmlAnchorIndex searchedForNone(document, {}, markupFree, &candidates);
        const std::vector<HtmlTextRange> noAnchor = HtmlNoAnchorRanges(document, markupFree);
        std::size_t next = 0;
        std::erase_if(candidates,
                      [&](std::size_t at) { return InMarkupFreeRange(noAnchor, at, next); });
        names = HtmlAnchorNames(document, markupFree, candidates);
    }
    return {names.begin(), names.end()};
}

std::vector<std::optional<std::string_view>> FindBookmarkContents(
    std::string_view document, DocumentKind kind, const std::vector<std::string>& names) {
    switch (kind) {
        case DocumentKind::Rtf:
            return RtfContents(document, names);
        case DocumentKind::Html:
            return HtmlContents(document, names);
        case DocumentKind::Other:
            break;
    }
    return std::vector<std::optional<std::string_view>>(names.size());
}

std::optional<std::string_view> FindLastBookmarkContent(std::string_view document,
                                                        DocumentKind kind, std::string_view name) {
    switch (kind) {
        case DocumentKind::Rtf:
            return LastRtfContent(document, name);
        case DocumentKind::Html:
            return LastHtmlContent(document, name);
        case DocumentKind::Other:
            break;
    }
    return std::nullopt;
}

DocumentReading::DocumentReading(std::string_view document, DocumentKind kind)
    : document_(document), form_(kind) {
    if (kind == DocumentKind::Html) form_.utf8Page = DeclaresUtf8(document);
    if (kind == DocumentKind::Rtf) {
        form_.unicodeInOwnGroup = SetsOtherUnicodeSkip(document);
        rtf_.windows1252 = ReadsAsWindows1252(document);
    }
}

std::u16string DocumentReading::Text(std::string_view bytes, std::size_t offset) const {
    switch (form_.kind) {
        case DocumentKind::Rtf: {
            RtfTextContext context = rtf_;
            if (form_.unicodeInOwnGroup) {
                // Where the document sets counts of its own, the one in effect
                // at the offset is looked up when a "\uN" needs it.
                context.unicodeSkip = -1;
                context.unicodeSkipAtStart = [&] { return UnicodeSkipAt(document_, offset); };
            }
            return DecodedRtfText(bytes, context);
        }
        case DocumentKind::Html:
            return DecodedHtmlText(bytes, form_.utf8Page);
        case DocumentKind::Other:
            break;
    }
    std::u16string out;
    for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

std::u16string DocumentReading::Text(std::string_view content) const {
    return Text(content, static_cast<std::size_t>(content.data() - document_.data()));
}

}  // namespace rendalix::document
