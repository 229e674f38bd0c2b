#include "conversion/result_folder.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/program_location.h"

namespace rendalix::conversion {

namespace {

constexpr std::u16string_view kCompanyFolder = u"Quenlor Software";
constexpr std::u16string_view kTemplatesFolder = u"PolishReportTemplates";

// The last separator before offset `end`, or npos.
std::size_t LastSeparatorBefore(std::u16string_view path, std::size_t end) {
    return platform::FindLastSeparator(path.substr(0, end));
}

// The lengths of the path's prefixes that name missing folders, innermost
// first. Walks back from the end, one path part at a time, until a prefix
// exists. A leading separator stands for the root, which always exists; when
// no prefix exists at all (a relative path below a missing folder) the first
// part is missing too and is listed.
std::vector<std::size_t> MissingFolderPrefixes(std::u16string_view path) {
    std::vector<std::size_t> missing{path.size()};
    std::size_t end = path.size();
    for (;;) {
        const std::size_t separator = LastSeparatorBefore(path, end);
        if (separator == std::u16string_view::npos || separator == 0) break;
        end = separator;
        if (platform::PathExists(path.substr(0, end))) break;
        missing.push_back(end);
    }
    return missing;
}

// A folder that stands there already (a doubled separator names its parent
// again) counts as created.
bool CreateOneFolder(std::u16string_view path) {
    return platform::CreateFolder(path) || platform::IsFolder(path);
}

}  // namespace

std::u16string GetDefaultResultFolder() {
    std::u16string folder = platform::UserDataFolder();
    for (const std::u16string_view name : {kCompanyFolder, kTemplatesFolder}) {
        folder += platform::kPathSeparator;
        folder += name;
    }
    folder += platform::kPathSeparator;
    return folder;
}

bool CreateFolderPath(std::u16string path) {
    if (path.empty()) return false;
    if (platform::PathExists(path)) return true;
    if (platform::IsPathSeparator(path.back())) path.pop_back();
    if (path.empty()) return false;

    const std::vector<std::size_t> missing = MissingFolderPrefixes(path);
    // Outermost first.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!CreateOneFolder(std::u16string_view(path).substr(0, *it))) return false;
    }
    return true;
}

}  // namespace rendalix::conversion
