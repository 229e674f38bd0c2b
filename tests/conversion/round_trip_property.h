#pragma once
// The round trip of a conversion: its result, read as a new-form template,
// holds every section of the description line by line in the bookmark the
// conversion filled, and the general properties text in GENERAL_PROPERTIES.
// Sections whose bookmark the template document lacks (a typo'd section
// name) are reported by the check but are no violation, nor is
// GENERAL_PROPERTIES when the template document already held a bookmark of
// that name.
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::testing {

std::vector<std::string> RoundTripViolations(std::string_view document, document::DocumentKind kind,
                                             const description::BookmarkSectionMap& map,
                                             std::u16string_view generalProperties,
                                             std::string_view result);

}  // namespace rendalix::testing
