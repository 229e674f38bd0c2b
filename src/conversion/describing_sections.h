#pragma once
#include <map>
#include <string>

#include "description/description_file.h"

namespace rendalix::conversion {

// Each bookmark name that the description's map holds -> the section whose
// lines it gets: the lowest-numbered picture section ("Picture3") whose
// Bookmark value it is, else the bookmark section of that name.
std::map<std::u16string, std::u16string> DescribingSections(
    const description::DescriptionFile& description);

}  // namespace rendalix::conversion
