// The name every staged temporary file is given, in both homes, so that a
// sweep removes only files that one of our writers made.
#include <cstddef>
#include <string_view>

#include "platform/stale_temporaries.h"

namespace rendalix::platform {

namespace {

constexpr std::string_view kPrefix = ".rendalix-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;

bool IsLowercaseHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool IsStagingTemporaryName(std::string_view name) {
    if (name.size() != kPrefix.size() + kRandomDigits + kSuffix.size()) return false;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    for (const char c : name.substr(kPrefix.size(), kRandomDigits)) {
        if (!IsLowercaseHexDigit(c)) return false;
    }
    return true;
}

}  // namespace rendalix::platform
