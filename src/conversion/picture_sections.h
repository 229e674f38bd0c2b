#pragma once
#include <map>
#include <string>

#include "description/description_file.h"

namespace rendalix::conversion {

// Each bookmark name that a picture section of the description describes ->
// the number of the lowest-numbered such section, whose lines it gets. Any
// other name of the map is described by the bookmark section of that name.
std::map<std::u16string, int, std::less<>> PictureSections(
    const description::DescriptionFile& description);

}  // namespace rendalix::conversion
