#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/text_encoding.h"

namespace rendalix::testing {

namespace fs = std::filesystem;

namespace {

// A relative path from UTF-8 text. On Windows a narrow path would be taken in
// the system code page, so the text is given as UTF-8 explicitly there.
fs::path RelativePath(std::string_view utf8) {
#ifdef _WIN32
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return fs::path(utf8);
#endif
}

std::u16string EnginePath(const fs::path& path) {
#ifdef _WIN32
    return path.u16string();
#else
    return platform::Utf8ToUtf16(path.string());
#endif
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("rendalix-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("can't create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests may leave read-only folders behind (and on Windows read-only
    // files, which can't be deleted); make them writable first.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
#ifdef _WIN32
        const bool makeWritable = true;
#else
        const bool makeWritable = it->is_directory(ignored) && !it->is_symlink(ignored);
#endif
        if (makeWritable) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
#ifdef _WIN32
    // Files named like devices ("NUL", "con.rtf") or with a trailing dot are
    // reached only through the extended-length form.
    if (fs::exists(path_, ignored)) fs::remove_all(fs::path(L"\\\\?\\" + path_.native()), ignored);
#endif
}

std::u16string TempFolder::u16() const {
    return EnginePath(path_);
}

std::u16string TempFolder::u16(std::string_view relative) const {
    return EnginePath(path_ / RelativePath(relative));
}

fs::path TempFolder::Write(std::string_view relative, std::string_view bytes) const {
    const fs::path file = path_ / RelativePath(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("can't write " + file.string());
    return file;
}

fs::path TempFolder::MakeFolder(std::string_view relative) const {
    const fs::path folder = path_ / RelativePath(relative);
    fs::create_directories(folder);
    return folder;
}

std::string TempFolder::Read(std::string_view relative) const {
    std::ifstream in(path_ / RelativePath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relative) const {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path_ / RelativePath(relative), ignored));
}

std::u16string U16(std::string_view utf8) {
    return platform::Utf8ToUtf16(utf8);
}
std::string U8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rendalix::testing
