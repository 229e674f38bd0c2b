#pragma once
#include <string>

namespace rendalix::conversion {

// The data folder (platform::UserDataFolder) + "/Quenlor Software/PolishReportTemplates/",
// with "\" for "/" on Windows.
std::u16string GetDefaultResultFolder();

// Makes sure the folder exists, creating every missing folder of the path.
// False for an empty path or when a folder can't be created.
bool CreateFolderPath(std::u16string path);

}  // namespace rendalix::conversion
