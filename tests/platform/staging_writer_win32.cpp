// A writer that never finishes, for the tests of stale temporary files on
// Windows: stages a result in the folder given and waits until it is killed.
//   rendalix_staging_writer <folder>
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "support/one_shot_files.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::u16string folder(argv[1], argv[1] + std::wcslen(argv[1]));
    const std::optional<rendalix::platform::StagedWrite> staged =
        rendalix::platform::StageWrite(folder + u"\\RESULT.RTF", {"staged, never committed"});
    if (!staged) return 1;
    Sleep(INFINITE);
    return 0;
}
