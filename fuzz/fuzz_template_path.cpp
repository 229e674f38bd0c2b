// Fuzzes the resolution of a template document's path.
//
// Input: three pieces separated by "\n": the template path as the description
// file gives it, the description file's path, and the program's own path
// (missing or empty: the program's path can't be found out). Each is wide:
// a byte is the code unit of that value, 0xFF and two bytes any code unit.
//
// Checks that only a to z change case, that an empty value stays empty, that
// drive and UNC paths stay as they are, and that any other value is put, as a
// whole, under the folder of the program (for "REPORT\") or of the
// description file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/template_location.h"
#include "fuzz_support.h"

namespace {

using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::Printable;
using rendalix::fuzz::TakeUntil;
using rendalix::fuzz::WideFromBytes;

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

std::u16string UpperCased(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':';
}

// Drive and directory of a file's full path, as a Windows path split gives
// them: the drive is "X:" when ":" is the second character, the directory
// runs up to and including the last separator after it.
std::u16string FolderOf(std::u16string_view path) {
    std::u16string folder;
    if (HasDrive(path)) {
        folder = path.substr(0, 2);
        path.remove_prefix(2);
    }
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1])) --end;
    folder += path.substr(0, end);
    return folder;
}

std::u16string ExpectedPath(std::u16string_view value, std::u16string_view descriptionPath,
                            std::u16string_view programPath) {
    const std::u16string upper = UpperCased(value);
    if (upper.empty()) return upper;
    const bool unc = upper.size() >= 2 && IsSeparator(upper[0]) && IsSeparator(upper[1]);
    if (HasDrive(upper) || unc) return upper;
    if (std::u16string_view(upper).starts_with(u"REPORT\\")) {
        return programPath.empty() ? upper : FolderOf(programPath) + upper;
    }
    return FolderOf(descriptionPath) + upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = rendalix::fuzz::AsBytes(data, size);
    const std::u16string value = WideFromBytes(TakeUntil(input, '\n'));
    const std::u16string descriptionPath = WideFromBytes(TakeUntil(input, '\n'));
    const std::u16string programPath = WideFromBytes(TakeUntil(input, '\n'));

    std::u16string resolved = value;
    rendalix::document::ResolveTemplatePath(resolved, descriptionPath, programPath);

    if (value.empty()) Check(resolved.empty(), "an empty template path did not stay empty");
    const std::u16string upper = UpperCased(value);
    if (!std::u16string_view(resolved).ends_with(upper)) {
        Fail("the resolved path " + Printable(resolved) +
             " does not end with the upper-cased value " + Printable(upper));
    }
    const std::u16string expected = ExpectedPath(value, descriptionPath, programPath);
    if (resolved != expected) {
        Fail("template path " + Printable(value) + " (description " + Printable(descriptionPath) +
             ", program " + Printable(programPath) + ") resolved to " + Printable(resolved) +
             ", expected " + Printable(expected));
    }
    return 0;
}
