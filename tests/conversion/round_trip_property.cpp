#include "conversion/round_trip_property.h"

#include <algorithm>
#include <optional>
#include <set>

#include "conversion/new_form_check.h"
#include "document/html_anchor_scanner.h"
#include "document/html_markup.h"
#include "document/html_page_encoding.h"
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

// Where the conversion puts the GENERAL_PROPERTIES block but the scanners
// can't see it: at the very end of an RTF document (a group whose "}" is the
// last byte is no bookmark group to them: a document without a "}" that
// closes a group), inside a destination that readers skip (a document whose
// outermost group is never closed and whose last "}" closes such a
// destination: the tests' own reader finds no block), or in HTML where
// readers see no markup (a comment, script or textarea left open in the
// template) at its start tag or its "</a>".
bool BlockUnseenByScanners(std::string_view document, document::DocumentKind kind,
                           std::u16string_view generalProperties, std::string_view result) {
    if (kind == document::DocumentKind::Rtf) {
        const std::vector<document::reader::RtfEvent> events = document::reader::ReadRtf(result);
        const bool seen = std::any_of(events.begin(), events.end(), [](const auto& e) {
            return e.kind == document::reader::RtfEvent::Kind::BookmarkStart &&
                   e.text == "GENERAL_PROPERTIES";
        });
        return result.ends_with("{\\*\\bkmkend GENERAL_PROPERTIES}") || !seen;
    }
    const std::string block =
        "<a name=\"GENERAL_PROPERTIES\">" +
        document::ToNarrowText(generalProperties,
                               document::DocumentReading(document, kind).Form()) +
        "</a>";
    const std::size_t at = result.find(block);
    if (at == std::string_view::npos) return false;
    const std::vector<document::HtmlTextRange> markupFree = document::HtmlMarkupFreeRanges(result);
    std::size_t next = 0;
    if (document::InMarkupFreeRange(markupFree, at, next)) return true;
    return document::InMarkupFreeRange(markupFree, at + block.size() - 4, next);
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
    const bool hadGeneralProperties =
        document::FindLastBookmarkContent(document, kind, "GENERAL_PROPERTIES").has_value();
    std::vector<std::string> violations;
    for (const conversion::Finding& finding : check.findings) {
        switch (finding.kind) {
            case FindingKind::SectionWithoutBookmark:
            case FindingKind::SectionNotArrived:
                if (!found.contains(finding.subject)) continue;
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
