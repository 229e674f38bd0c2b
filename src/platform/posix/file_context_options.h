#pragma once
// What tests change of how the POSIX home treats the files (see
// FileContextOptions in file_context.h): what a program never does, handed in.
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/file_context.h"

namespace rendalix::platform {

struct HomeFileOptions {
    // Called with the native path of every file just after it has been
    // mapped, so that a test can change the file under the mapping.
    std::function<void(const std::filesystem::path&)> afterMapping;
    // Stages every write under a hidden temporary name, as on a file system
    // without unnamed temporary files.
    bool namedTemporariesOnly = false;
};

// Context options with the home's options set.
inline FileContextOptions WithHomeOptions(HomeFileOptions options) {
    return FileContextOptions{std::make_shared<const HomeFileOptions>(std::move(options))};
}

}  // namespace rendalix::platform
