#pragma once
// The names in folders, kept between look-ups that ignore letter case, so that
// looking up many paths in one folder reads the folder once instead of once
// per path.
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::platform {

// The first entry of the native folder ("" is the current folder), in byte
// order of the names, whose name equals the part ignoring the case of A to Z.
// A kept listing is used while the folder's modification time stays as it was
// and the folder was not changed in the clock tick the listing was read in;
// otherwise the folder is read again.
// When given, folderExists tells whether the folder was there to look in.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view part,
                                                 bool* folderExists = nullptr);

// Adds an entry this process has just created, linked or renamed into its
// folder to a kept listing of that folder, so that the listing stays in use.
// Call it after the last change this process makes to the folder for that
// entry: the folder's new modification time is taken as the listing's own.
void NoteNewFolderEntry(const std::filesystem::path& path);

// The clocks the kernel stamps file times with: the coarse one (the time of
// the last tick) for most changes, the fine one where multigrain timestamps
// ask for it.
struct FileClocks {
    timespec coarse{};
    timespec fine{};
};

// Whether every change after `now` is sure to give a folder a modification
// time other than `modified`, so that a listing read now stays valid while
// that time stays. A change within the tick of `modified` (the coarse clock
// still shows it) may keep it; with whole-second times (no nanoseconds) the
// tick is taken to be long. A time between the coarse and the fine clock is a
// fine-grained one, which kernels with multigrain timestamps give to a change
// once the time has been looked at; as the listing's reader looks at it, the
// next change gets a later one. A time beyond the fine clock (another
// machine's clock, or one set by hand) says nothing about ticks.
bool LaterChangesShow(const timespec& modified, const FileClocks& now);

}  // namespace rendalix::platform
