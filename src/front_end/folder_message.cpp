/*
 * Builds the messages for a folder that can't be created or shown, keeping sentence and path apart
 * until Text joins them with a line break.
 */
#include "front_end/folder_message.h"

#include <utility>

namespace rendalix::front_end {

std::u16string FolderMessage::Text() const {
    return problem + u'\n' + folder;
}

FolderMessage FolderCannotBeCreated(std::u16string folder) {
    return {u"The folder for converted templates can't be created:", std::move(folder)};
}

FolderMessage FolderCannotBeShown(std::u16string folder) {
    return {u"No file browser could show the folder for converted templates:", std::move(folder)};
}

}  // namespace rendalix::front_end
