#pragma once
#include <string>

#include "description/description_file.h"

namespace rendalix::conversion {

// Copies each file that the StaticFiles section names from the description
// file's folder into the result folder, never replacing an existing file and
// never writing outside the result folder. Failures are silent.
void CopyStaticFiles(std::u16string resultFolder, const description::DescriptionFile& description);

}  // namespace rendalix::conversion
