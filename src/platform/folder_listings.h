#pragma once
// The names in folders as one run first read them, plus the entries the run
// has created since, for looking names up ignoring letter case: many
// look-ups in one folder read it once. For the POSIX home only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rendalix::platform {

class FolderListings {
  public:
    // The first entry of the native folder ("" is the current folder), in
    // byte order of the names, whose name equals the part ignoring the case
    // of A to Z. The folder is read at the first look-up in it and kept.
    // When given, folderExists tells whether the folder was there to look in.
    std::optional<std::string> FindEntryIgnoringCase(const std::string& folder,
                                                     std::string_view part,
                                                     bool* folderExists = nullptr);

    // Adds an entry the run has just created, linked or renamed into its
    // folder to the kept listing of that folder, if there is one.
    void NoteNewEntry(const std::filesystem::path& path);

  private:
    // Folded name -> the first name in byte order that folds to it.
    using Listing = std::unordered_map<std::string, std::string>;

    std::unordered_map<std::string, Listing> listings_;  // by folder key
};

}  // namespace rendalix::platform
