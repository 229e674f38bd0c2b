#pragma once
// The POSIX home's test options (platform/posix/file_context_options.h) as
// the POSIX-only platform tests use them.
#include "platform/posix/file_context_options.h"

namespace rendalix::platform {

// Options that stage every write under a hidden temporary name when `named`.
inline FileContextOptions NamedTemporaries(bool named = true) {
    return WithHomeOptions({.afterMapping = {}, .namedTemporariesOnly = named});
}

}  // namespace rendalix::platform
