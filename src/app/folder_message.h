#pragma once
// The message box that tells the user what went wrong with a folder. The
// folder's path stands on a line of its own and can be selected and copied,
// so that the user can open it by other means.
#include <QString>

class QWidget;

namespace rendalix::app {

// The text of the box: the problem, then the folder.
QString FolderMessageText(const QString& problem, const QString& folder);

// Shows the box modally over `owner` and returns when the user closes it.
void ShowFolderMessage(QWidget& owner, const QString& problem, const QString& folder);

}  // namespace rendalix::app
