#pragma once
#include <string>

#include "description/description_file.h"
#include "platform/file_context.h"

namespace rendalix::conversion {

// Copies each file that the StaticFiles section names from the description
// file's folder into the result folder, never replacing an existing file and
// never writing outside the result folder, through the run's files.
// Failures are silent. The copies may still be under way on return, while
// the run goes on (FileContext::CopyFileIfAbsentSoon); they are made at the
// latest when the run's files are next changed, FinishCopies is called, or
// the context goes.
void CopyStaticFiles(platform::FileContext& files, std::u16string resultFolder,
                     const description::DescriptionFile& description);

}  // namespace rendalix::conversion
