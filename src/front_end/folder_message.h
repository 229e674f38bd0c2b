#pragma once
// What the Open command tells the user when the result folder can't be
// shown: the problem, then the folder's path on a line of its own, so that
// the user can copy it and open it by other means.
#include <string>
#include <string_view>

namespace rendalix::front_end {

struct FolderMessage {
    std::u16string problem;
    std::u16string folder;

    // The problem, a line break ("\n") and the folder.
    std::u16string Text() const;

    bool operator==(const FolderMessage&) const = default;
};

// The title of every message box of the dialog.
inline constexpr std::u16string_view kMessageTitle = u"Rendalix";

FolderMessage FolderCannotBeCreated(std::u16string folder);
FolderMessage FolderCannotBeShown(std::u16string folder);

}  // namespace rendalix::front_end
