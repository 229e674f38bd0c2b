#pragma once
// The message box that tells the user what went wrong with a folder. The
// folder's path stands on a line of its own and can be selected and copied,
// so that the user can open it by other means.
class QWidget;

namespace rendalix::front_end {
struct FolderMessage;
}

namespace rendalix::app {

// Shows the box modally over `owner` and returns when the user closes it.
void ShowFolderMessage(QWidget& owner, const front_end::FolderMessage& message);

}  // namespace rendalix::app
