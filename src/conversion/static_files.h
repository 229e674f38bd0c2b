#pragma once
#include <string>
#include <vector>

#include "description/description_file.h"
#include "platform/file_context.h"

namespace rendalix::conversion {

// Copies each file that the StaticFiles section names from the description
// file's folder into the result folder, never replacing an existing file and
// never writing outside the result folder, through the run's files.
// Failures are silent.
void CopyStaticFiles(platform::FileContext& files, std::u16string resultFolder,
                     const description::DescriptionFile& description);

// The files CopyStaticFiles would copy from, for the same description.
std::vector<std::u16string> StaticFileSources(platform::FileContext& files,
                                              const description::DescriptionFile& description);

}  // namespace rendalix::conversion
