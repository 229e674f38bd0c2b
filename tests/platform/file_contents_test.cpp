#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/read_origin.h"
#include "support/one_shot_files.h"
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

// Waits until a change to the file is sure to show in its times, so that a
// large file is mapped rather than read (see ReadOrigin).
void WaitUntilChangesShow(const std::filesystem::path& file) {
    for (;;) {
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        if (LaterChangesShowIn(status.st_mtim) && LaterChangesShowIn(status.st_ctim)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Changes the file in place, as another program writing into it would.
void Overwrite(const std::filesystem::path& file, std::size_t offset, std::string_view bytes) {
    const int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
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
        EXPECT_FALSE(contents.ChangedSinceRead());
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
    WaitUntilChangesShow(temp.Write("large.rtf", bytes));
    FileContents contents;
    ASSERT_EQ(ReadRegularFile(temp.u16("large.rtf"), contents), ReadStatus::Ok);
    ASSERT_FALSE(contents.ChangedSinceRead());

    ASSERT_EQ(truncate((temp.path() / "large.rtf").c_str(), kMiB), 0);
    const std::string_view view = contents.view();
    EXPECT_EQ(view.substr(0, 100), bytes.substr(0, 100));
    EXPECT_EQ(view[2 * kMiB], '\0');
    EXPECT_EQ(view[view.size() - 1], '\0');
    EXPECT_TRUE(contents.ChangedSinceRead());

    // The next file starts unchanged.
    temp.Write("other.rtf", bytes);
    FileContents other;
    ASSERT_EQ(ReadRegularFile(temp.u16("other.rtf"), other), ReadStatus::Ok);
    EXPECT_FALSE(other.ChangedSinceRead());
    EXPECT_TRUE(other.view() == bytes);
}

// A file that another program writes into, cuts short or lengthens after it
// was opened reads as changed: by its size and times where a change is sure to
// show in them, by its bytes where it was changed within the running clock
// tick (then a change may keep its times).
TEST(PlatformFileContentsTest, ChangesAfterOpeningAreFoundOut) {
    struct Change {
        const char* name;
        void (*apply)(const std::filesystem::path& file, std::size_t size);
        bool changed;
    };
    const Change changes[] = {
        {"none", [](const std::filesystem::path&, std::size_t) {}, false},
        {"same size, other bytes at the end",
         [](const std::filesystem::path& file, std::size_t size) {
             Overwrite(file, size - 3, "XYZ");
         },
         true},
        {"cut short",
         [](const std::filesystem::path& file, std::size_t size) {
             ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(size / 2)), 0);
         },
         true},
        {"grown",
         [](const std::filesystem::path& file, std::size_t size) { Overwrite(file, size, "more"); },
         true},
    };
    struct Kind {
        const char* name;
        std::size_t size;
        bool settled;  // changes are sure to show in its times
    };
    const Kind kinds[] = {
        {"small, just written", 1000, false},
        {"small, settled", 1000, true},
        {"large, just written (read)", 2 * kMiB, false},
        {"large, settled (mapped)", 2 * kMiB, true},
    };
    for (const Kind& kind : kinds) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(kind.name) + ", change: " + change.name);
            TempFolder temp;
            const std::string bytes = Patterned(kind.size);
            const std::filesystem::path file = temp.Write("doc.rtf", bytes);
            if (kind.settled) WaitUntilChangesShow(file);
            FileContents contents;
            ASSERT_EQ(ReadRegularFile(temp.u16("doc.rtf"), contents), ReadStatus::Ok);
            ASSERT_TRUE(contents.view() == bytes);
            change.apply(file, kind.size);
            EXPECT_EQ(contents.ChangedSinceRead(), change.changed);
        }
    }
}

TEST(PlatformFileContentsTest, KnowsWhichFileItWasReadFrom) {
    TempFolder temp;
    temp.Write("Doc.rtf", "bytes");
    std::filesystem::create_hard_link(temp.path() / "Doc.rtf", temp.path() / "other name.rtf");
    FileContents contents;
    ASSERT_EQ(ReadRegularFile(temp.u16("DOC.RTF"), contents), ReadStatus::Ok);
    ASSERT_TRUE(contents.Identity().has_value());
    EXPECT_EQ(contents.Identity(), IdentifyFile(temp.u16("other name.rtf")));
    EXPECT_NE(IdentifyFile(temp.u16("Doc.rtf")), std::nullopt);
    EXPECT_EQ(IdentifyFile(temp.u16("missing.rtf")), std::nullopt);
    EXPECT_EQ(FileContents(std::string("from memory")).Identity(), std::nullopt);
    EXPECT_FALSE(FileContents(std::string("from memory")).ChangedSinceRead());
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
