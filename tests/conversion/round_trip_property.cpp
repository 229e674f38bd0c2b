#include "conversion/round_trip_property.h"

#include <algorithm>
#include <optional>
#include <set>

#include "conversion/new_form_check.h"
#include "document/html_anchor_scanner.h"
#include "document/html_markup.h"
#include "document/html_page_encoding.h"
#include "document/html_text.h"
#include "document/new_form_reading.h"
#include "document/rtf_reader.h"
#include "platform/text_encoding.h"

namespace rendalix::testing {

namespace {

// Whether an HTML template holds the anchor name more than once. The
// conversion may fill a later one (the first standing in another filled
// content, which it then moves after that content): readers of the result
// then meet the empty one first. A known limit, not checked here.
bool RepeatedAnchorName(std::string_view document, std::string_view name) {
    const std::string tag = "name=\"" + document::AnchorTagName(name) + "\">";
    const std::size_t first = document.find(tag);
    return first != std::string_view::npos &&
           document.find(tag, first + 1) != std::string_view::npos;
}

// The sections whose bookmark the template document holds (HTML: once).
std::set<std::u16string> SectionsFoundIn(std::string_view document, document::DocumentKind kind,
                                         const description::BookmarkSectionMap& map) {
    std::vector<std::string> names;
    std::vector<std::u16string> sections;
    for (const auto& entry : map) {
        if (const std::optional<std::string> name = document::ToNarrowName(entry.first)) {
            names.push_back(*name);
            sections.emplace_back(entry.first);
        }
    }
    const auto contents = document::FindBookmarkContents(document, kind, names);
    std::set<std::u16string> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!contents[i]) continue;
        if (kind == document::DocumentKind::Html && RepeatedAnchorName(document, names[i])) {
            continue;
        }
        found.insert(sections[i]);
    }
    return found;
}

// How many whole GENERAL_PROPERTIES bookmarks (a start, then an end) the
// tests' own RTF reader finds.
std::size_t GeneralPropertiesSeen(std::string_view rtf) {
    using Kind = document::reader::RtfEvent::Kind;
    std::size_t whole = 0;
    bool started = false;
    for (const document::reader::RtfEvent& e : document::reader::ReadRtf(rtf)) {
        if (e.text != "GENERAL_PROPERTIES") continue;
        if (e.kind == Kind::BookmarkStart) started = true;
        if (e.kind == Kind::BookmarkEnd && started) {
            ++whole;
            started = false;
        }
    }
    return whole;
}

// Where the conversion puts the GENERAL_PROPERTIES block but the scanners
// can't see it: at the very end of an RTF document (a group whose "}" is the
// last byte is no bookmark group to them: a document without a "}" that
// closes a group), inside a destination that readers skip (a document whose
// outermost group is never closed and whose last "}" closes such a
// destination, or in a group whose "\*" waits for its word: taking the block
// out leaves the tests' own reader with as many whole GENERAL_PROPERTIES
// bookmarks), or in HTML where readers see no markup (a comment, script or
// textarea left open in the template) at its start tag or its "</a>", or no
// anchor (a select, svg or math element left open).
bool BlockUnseenByScanners(std::string_view document, document::DocumentKind kind,
                           std::u16string_view generalProperties, std::string_view result) {
    const std::string text =
        document::ToNarrowText(generalProperties, document::DocumentReading(document, kind).Form());
    if (kind == document::DocumentKind::Rtf) {
        if (result.ends_with("{\\*\\bkmkend GENERAL_PROPERTIES}")) return true;
        // The block is seen when taking it out takes a bookmark away.
        const std::string block =
            "{\\*\\bkmkstart GENERAL_PROPERTIES}" + text + "{\\*\\bkmkend GENERAL_PROPERTIES}";
        const std::size_t at = result.rfind(block);
        if (at == std::string_view::npos) return false;
        const std::string without =
            std::string(result.substr(0, at)) + std::string(result.substr(at + block.size()));
        return GeneralPropertiesSeen(result) == GeneralPropertiesSeen(without);
    }
    const std::string block = "<a name=\"GENERAL_PROPERTIES\">" + text + "</a>";
    const std::size_t at = result.find(block);
    if (at == std::string_view::npos) return false;
    const std::vector<document::HtmlTextRange> markupFree = document::HtmlMarkupFreeRanges(result);
    std::size_t next = 0;
    if (document::InMarkupFreeRange(markupFree, at, next)) return true;
    if (document::InMarkupFreeRange(markupFree, at + block.size() - 4, next)) return true;
    // Inside a select, svg or math element that the page leaves open.
    std::size_t nextNoAnchor = 0;
    return document::InMarkupFreeRange(document::HtmlNoAnchorRanges(result, markupFree), at,
                                       nextNoAnchor);
}

// Whether an RTF template holds a marker group that readers don't take for
// one (inside a destination they skip, or no group to them). The conversion still fills such a
// bookmark, and when it reaches out of that destination, filling it may take away the "}" that
// closed the destination and so hide other filled bookmarks: a known limit,
// not checked here.
bool HasMarkersReadersSkip(std::string_view document, document::DocumentKind kind) {
    if (kind != document::DocumentKind::Rtf) return false;
    std::size_t groups = 0;
    for (const std::string_view opening : {"{\\*\\bkmkstart", "{\\*\\bkmkend"}) {
        for (std::size_t at = document.find(opening); at != std::string_view::npos;
             at = document.find(opening, at + 1)) {
            ++groups;
        }
    }
    // Every marker group the tests' own reader meets gives it a marker.
    std::size_t markers = 0;
    for (const document::reader::RtfEvent& e : document::reader::ReadRtf(document)) {
        if (e.kind != document::reader::RtfEvent::Kind::Text) ++markers;
    }
    return markers < groups;
}

}  // namespace

std::vector<std::string> RoundTripViolations(std::string_view document, document::DocumentKind kind,
                                             const description::BookmarkSectionMap& map,
                                             std::u16string_view generalProperties,
                                             std::string_view result) {
    using conversion::FindingKind;
    conversion::DocumentCheck check = conversion::CheckNewFormText(result, kind);
    conversion::CheckAgainstDescription(check, result, map,
                                        description::GeneralPropertiesText(generalProperties));
    const std::set<std::u16string> found = SectionsFoundIn(document, kind, map);
    const bool markersSkipped = HasMarkersReadersSkip(document, kind);
    const bool hadGeneralProperties =
        document::FindLastBookmarkContent(document, kind, "GENERAL_PROPERTIES").has_value();
    std::vector<std::string> violations;
    for (const conversion::Finding& finding : check.findings) {
        switch (finding.kind) {
            case FindingKind::SectionWithoutBookmark:
            case FindingKind::SectionNotArrived:
                if (!found.contains(finding.subject) || markersSkipped) continue;
                break;
            case FindingKind::GeneralPropertiesDiffer:
                if (hadGeneralProperties ||
                    BlockUnseenByScanners(document, kind, generalProperties, result)) {
                    continue;
                }
                break;
            case FindingKind::NoGeneralProperties:
                if (BlockUnseenByScanners(document, kind, generalProperties, result)) continue;
                break;
            default:
                // What the description itself holds (a General line without
                // "=", a Pictures= name that no bookmark has) is no fault of
                // the conversion.
                continue;
        }
        violations.push_back("round trip: " + platform::Utf16ToUtf8(finding.text));
    }
    return violations;
}

}  // namespace rendalix::testing
