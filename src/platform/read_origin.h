#pragma once
// The open file that the bytes of a FileContents came from, kept with the
// bytes for as long as they are used, so that a change made to the file
// meanwhile can still be found out. Each home of the platform layer opens
// files its own way and has its own kind of origin.
#include <string_view>

#include "platform/file_identity.h"

namespace rendalix::platform {

class ReadOrigin {
  public:
    ReadOrigin() = default;
    virtual ~ReadOrigin() = default;
    ReadOrigin(const ReadOrigin&) = delete;
    ReadOrigin& operator=(const ReadOrigin&) = delete;

    // True when the file is no longer as it was when it was opened, or the
    // bytes it holds for the reader (a mapping) were damaged; `bytesRead`
    // are the bytes the reader got.
    virtual bool ChangedSince(std::string_view bytesRead) const = 0;

    // The file the bytes were read from.
    virtual FileIdentity Identity() const = 0;
};

}  // namespace rendalix::platform
