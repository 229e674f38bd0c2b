#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as an engine path (UTF-16, native separators, no trailing separator).
    std::u16string u16() const;
    // The engine path of a name inside the folder ("/" in `relative` stays
    // as written; the separator added before it is the native one).
    std::u16string u16(std::string_view relative) const;

    // Writes a file (creating its folders) and returns its native path.
    std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;
    // Creates a folder (and its parents).
    std::filesystem::path MakeFolder(std::string_view relative) const;
    // Whole content of a file inside the folder; "" when missing.
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

  private:
    std::filesystem::path path_;
};

// The names in a native folder (hidden ones included), sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// UTF-16 from a UTF-8 literal, for readable test tables.
std::u16string U16(std::string_view utf8);
// UTF-8 from UTF-16, for readable failure messages.
std::string U8(std::u16string_view text);

}  // namespace rendalix::testing
