#pragma once
// The POSIX home's origin of read bytes (see read_origin.h): the open file
// and its state when it was opened, and the file's mapping where its bytes
// are mapped, so that a change made while it was read, or while its mapping
// was still in use, can be found out afterwards. For the platform layer only.
#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/posix/posix_file.h"
#include "platform/read_origin.h"

namespace rendalix::platform {

class MappedRange;

namespace posix {

class FileReadOrigin final : public ReadOrigin {
  public:
    // `atOpen` is the file's status taken when it was opened.
    FileReadOrigin(FileDescriptor file, const struct stat& atOpen);
    ~FileReadOrigin() override;

    // Whether a change from now on might leave the file's size and times as
    // they are (its times lie within the clock tick that is still running).
    // Its bytes must then be read into memory, not mapped, and compared again
    // at the end.
    bool ChangesMayNotShow() const { return compareBytes_; }

    // Maps the file's first `size` bytes, kept with the origin; nothing when
    // it can't be mapped (it is then to be read instead).
    std::optional<std::string_view> Map(std::size_t size);
    // Lets go of the mapping, when the bytes are read instead.
    void DropMapping();

    // True when the file is no longer as it was at opening: another size,
    // other modification or change times, or, where ChangesMayNotShow(),
    // other bytes than `bytesRead`; or when its mapping lost pages.
    bool ChangedSince(std::string_view bytesRead) const override;

    FileIdentity Identity() const override;
    int fd() const { return file_.get(); }

  private:
    bool BytesDiffer(std::string_view bytesRead) const;

    FileDescriptor file_;
    struct stat atOpen_;
    bool compareBytes_;
    std::unique_ptr<MappedRange> mapping_;
};

}  // namespace posix

// Whether every change made to a file from now on is sure to give it a time
// other than `stamp` (one of its times). The kernel stamps most changes with
// the time of the last clock tick, so a change within the tick of `stamp`
// may keep it; file systems that keep whole seconds round it down further.
bool LaterChangesShowIn(const timespec& stamp);

}  // namespace rendalix::platform
