#pragma once
// The JSON report of rendalix-convert --check (its schema is
// docs/check.schema.json).
#include <string>
#include <vector>

#include "conversion/new_form_check.h"

namespace rendalix::cli {

// The report of the checked documents, in order, as UTF-8 JSON text ending in
// a line feed. `against` is the description they were checked against ("" for
// none).
std::string CheckReportJson(const std::vector<conversion::DocumentCheck>& checks,
                            const std::u16string& against);

}  // namespace rendalix::cli
