#include "conversion/round_trip_property.h"

#include <optional>
#include <set>

#include "conversion/new_form_check.h"
#include "document/new_form_reading.h"
#include "platform/text_encoding.h"

namespace rendalix::testing {

namespace {

// The sections whose bookmark the template document holds.
std::set<std::u16string> SectionsFoundIn(std::string_view document, document::DocumentKind kind,
                                         const description::BookmarkSectionMap& map) {
    std::vector<std::string> names;
    std::vector<std::u16string> sections;
    for (const auto& entry : map) {
        if (const std::optional<std::string> name = document::ToNarrowName(entry.first)) {
            names.push_back(*name);
            sections.push_back(entry.first);
        }
    }
    const auto contents = document::FindBookmarkContents(document, kind, names);
    std::set<std::u16string> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (contents[i]) found.insert(sections[i]);
    }
    return found;
}

}  // namespace

std::vector<std::string> RoundTripViolations(std::string_view document, document::DocumentKind kind,
                                             const description::BookmarkSectionMap& map,
                                             std::u16string_view generalProperties,
                                             std::string_view result) {
    using conversion::FindingKind;
    conversion::DocumentCheck check = conversion::CheckNewFormText(result, kind);
    conversion::CheckAgainstDescription(check, result, map, generalProperties);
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
                if (hadGeneralProperties) continue;
                break;
            case FindingKind::NoGeneralProperties:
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
