#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "platform/file_system.h"
#include "platform/posix_file.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

using namespace std::string_literals;
using testing::TempFolder;

constexpr std::size_t kMiB = 1024 * 1024;

// Bytes that show where in a file they stand.
std::string Patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    return bytes;
}

TEST(PlatformFileContentsTest, ReadsSmallAndLargeFilesWhole) {
    TempFolder temp;
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty.rtf", ""},
        {"small.rtf", "{\\rtf1 \0\xFF\r\n}"s},
        {"just below the mapping size.rtf", Patterned(kMiB - 1)},
        {"mapped.rtf", Patterned(kMiB)},
        {"mapped, not whole pages.htm", Patterned(3 * kMiB + 123)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        temp.Write(row.name, row.bytes);
        FileContents contents(std::string("left over"));
        ASSERT_EQ(ReadRegularFile(temp.u16(row.name), contents), ReadStatus::Ok);
        EXPECT_TRUE(contents.view() == row.bytes);
        EXPECT_FALSE(contents.ChangedWhileMapped());
    }
}

TEST(PlatformFileContentsTest, WhatIsNoRegularFileIsNotOpened) {
    TempFolder temp;
    temp.MakeFolder("folder");
    for (const std::u16string& path : {temp.u16("folder"), temp.u16("missing.rtf"),
                                       std::u16string(u"/dev/zero"), std::u16string()}) {
        FileContents contents(std::string("left over"));
        EXPECT_EQ(ReadRegularFile(path, contents), ReadStatus::NotOpened);
        EXPECT_EQ(contents.view(), "");
    }
}

TEST(PlatformFileContentsTest, MovingKeepsTheBytes) {
    FileContents small(std::string("short"));
    FileContents moved = std::move(small);
    EXPECT_EQ(moved.view(), "short");
    EXPECT_EQ(small.view(), "");  // NOLINT(bugprone-use-after-move): a moved-from one is empty
}

// A mapped file that another program cuts short while it is being converted
// must not end the program: the lost bytes read as zeros and the contents
// tell that they changed, so that nothing made from them is kept.
TEST(PlatformFileContentsTest, AFileCutShortWhileMappedReadsAsChangedInsteadOfCrashing) {
    TempFolder temp;
    const std::string bytes = Patterned(4 * kMiB);
    temp.Write("large.rtf", bytes);
    FileContents contents;
    ASSERT_EQ(ReadRegularFile(temp.u16("large.rtf"), contents), ReadStatus::Ok);
    ASSERT_FALSE(contents.ChangedWhileMapped());

    ASSERT_EQ(truncate((temp.path() / "large.rtf").c_str(), kMiB), 0);
    const std::string_view view = contents.view();
    EXPECT_EQ(view.substr(0, 100), bytes.substr(0, 100));
    EXPECT_EQ(view[2 * kMiB], '\0');
    EXPECT_EQ(view[view.size() - 1], '\0');
    EXPECT_TRUE(contents.ChangedWhileMapped());

    // The next file starts unchanged.
    temp.Write("other.rtf", bytes);
    FileContents other;
    ASSERT_EQ(ReadRegularFile(temp.u16("other.rtf"), other), ReadStatus::Ok);
    EXPECT_FALSE(other.ChangedWhileMapped());
    EXPECT_TRUE(other.view() == bytes);
}

// Faults in memory that is none of ours still end the program as before.
TEST(PlatformFileContentsDeathTest, OtherBusErrorsAreNotSwallowed) {
    TempFolder temp;
    temp.Write("large.rtf", Patterned(4 * kMiB));
    FileContents contents;  // puts the handler in place
    ASSERT_EQ(ReadRegularFile(temp.u16("large.rtf"), contents), ReadStatus::Ok);
    const auto touchBeyondTheEnd = [&] {
        const int fd = open((temp.path() / "large.rtf").c_str(), O_RDONLY);
        auto* mapped =
            static_cast<volatile char*>(mmap(nullptr, 4 * kMiB, PROT_READ, MAP_PRIVATE, fd, 0));
        if (ftruncate(open((temp.path() / "large.rtf").c_str(), O_WRONLY), 0) != 0) return;
        (void)mapped[3 * kMiB];
    };
    EXPECT_DEATH(touchBeyondTheEnd(), "");
}

}  // namespace
}  // namespace rendalix::platform
