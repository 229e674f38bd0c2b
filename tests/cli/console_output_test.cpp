// The Windows standard output stream on a file: the UTF-8 bytes as written,
// also a character whose bytes come in two writes. (Wine's console without a
// display can't be read back, so the console side is not tested here.)
#include "cli/console_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

TEST(ConsoleOutput, AFileGetsTheUtf8BytesAsWritten) {
    const TempFolder temp;
    const std::filesystem::path file = temp.path() / "log.txt";
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
        cli::ConsoleStream out(handle);
        out << "\xc5";
        out.flush();
        out << "\xbc: converted\n";
    }
    CloseHandle(handle);
    EXPECT_EQ(temp.Read("log.txt"), "\xc5\xbc: converted\n");
}

}  // namespace
}  // namespace rendalix::testing
