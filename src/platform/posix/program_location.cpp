/*
 * Finds the running program's executable through its /proc link and the user's data folder through
 * environment variables, both as UTF-16 paths. Nothing is cached, so each call looks again. An
 * empty result means that the link could not be read or that neither variable was set.
 */
#include "platform/program_location.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace rendalix::platform {

namespace {

std::u16string ReadOwnExecutableLink() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // readlink() cuts a long path without an error, so a result that fills all 256 bytes
        // counts as cut and is retried with 512.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return FromNativePath(buffer);
        }
        // The link may have been cut off; try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

// Unset and empty look the same to callers, so an empty XDG_DATA_HOME also falls back to HOME.
std::string_view EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

std::u16string ProgramPath() {
    return ReadOwnExecutableLink();
}

std::u16string UserDataFolder() {
    const std::string_view dataHome = EnvironmentValue("XDG_DATA_HOME");
    if (!dataHome.empty()) return Utf8ToUtf16(WithoutTrailingSlashes(dataHome));
    const std::string_view home = EnvironmentValue("HOME");
    if (home.empty()) return {};
    std::string folder(WithoutTrailingSlashes(home));
    // Keeps a HOME of "/" from giving "//.local/share".
    if (folder == "/") folder.clear();
    return Utf8ToUtf16(folder + "/.local/share");
}

}  // namespace rendalix::platform
