#pragma once
// The open file that the bytes of a FileContents came from, and its state when
// it was opened, so that a change made while it was read, or while its
// mapping was still in use, can be found out afterwards. For the platform
// layer only.
#include <sys/stat.h>

#include <string_view>

#include "platform/file_identity.h"
#include "platform/posix/posix_file.h"

namespace rendalix::platform {

class ReadOrigin {
  public:
    // `atOpen` is the file's status taken when it was opened.
    ReadOrigin(posix::FileDescriptor file, const struct stat& atOpen);

    // Whether a change from now on might leave the file's size and times as
    // they are (its times lie within the clock tick that is still running).
    // Its bytes must then be read into memory, not mapped, and compared again
    // at the end.
    bool ChangesMayNotShow() const { return compareBytes_; }

    // True when the file is no longer as it was at opening: another size,
    // other modification or change times, or, where ChangesMayNotShow(),
    // other bytes than `bytesRead`.
    bool ChangedSince(std::string_view bytesRead) const;

    FileIdentity Identity() const;
    int fd() const { return file_.get(); }

  private:
    bool BytesDiffer(std::string_view bytesRead) const;

    posix::FileDescriptor file_;
    struct stat atOpen_;
    bool compareBytes_;
};

// Whether every change made to a file from now on is sure to give it a time
// other than `stamp` (one of its times). The kernel stamps most changes with
// the time of the last clock tick, so a change within the tick of `stamp`
// may keep it; file systems that keep whole seconds round it down further.
bool LaterChangesShowIn(const timespec& stamp);

}  // namespace rendalix::platform
