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

// A name as the look-ups compare it: the letters A to Z folded to one case.
std::string FoldName(std::string_view name);

class FolderListings {
  public:
    // The first entry of the native folder ("" is the current folder), in
    // byte order of the names, whose name equals the part ignoring the case
    // of A to Z. The folder is read at the first look-up in it and kept.
    // When given, folderExists tells whether the folder was there to look in.
    std::optional<std::string> FindEntryIgnoringCase(const std::string& folder,
                                                     std::string_view part,
                                                     bool* folderExists = nullptr);

    // The name of the one entry that stands in the kept listing of the
    // path's folder for the path's last part in another letter case, when
    // no other entry matches that part ignoring case: the name as written
    // is then not in the folder as the run sees it. Nothing when the folder
    // has no kept listing, or the answer needs a look at the folder.
    std::optional<std::string> OnlyOtherCaseEntry(const std::string& path) const;

    // Adds an entry the run has just created, linked or renamed into its
    // folder to the kept listing of that folder, if there is one.
    void NoteNewEntry(const std::filesystem::path& path);

  private:
    struct Names {
        std::string first;      // in byte order
        std::size_t count = 0;  // of names that fold alike (may count one twice)
    };
    // Folded name -> the names that fold to it.
    using Listing = std::unordered_map<std::string, Names>;

    std::unordered_map<std::string, Listing> listings_;  // by folder key
};

}  // namespace rendalix::platform
