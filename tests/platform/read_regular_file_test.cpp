/*
 * Checks reading a whole file into a string, and how the status tells a file that can't be opened
 * as a regular one from one that fails midway. The cases use temp files, links and a FIFO, then
 * devices and kernel files. The string is checked beside the status in most places, since old
 * content must not survive a failed read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "support/one_shot_files.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::TempFolder;
using testing::U16;

struct ReadCase {
    const char* name;
    ReadStatus status;
    std::string bytes;
};

TEST(PlatformReadRegularFileTest, ReadsOnlyRegularFilesAndNeverBlocks) {
    TempFolder temp;
    // The s suffix keeps the bytes after \0, where a plain literal would end the string.
    temp.Write("document.rtf", "{\\rtf1 \0\xFF\r\n}"s);
    temp.Write("empty.htm", "");
    temp.MakeFolder("folder");
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a blocking
    // open would hang the test.
    ASSERT_EQ(mkfifo((temp.path() / "fifo").c_str(), 0666), 0);
    fs::create_symlink(temp.path() / "document.rtf", temp.path() / "link");
    // The two links point at each other, so following either never reaches a file.
    fs::create_symlink(temp.path() / "loop-b", temp.path() / "loop-a");
    fs::create_symlink(temp.path() / "loop-a", temp.path() / "loop-b");
    fs::create_symlink(temp.path() / "fifo", temp.path() / "link to fifo");

    const ReadCase cases[] = {
        {"document.rtf", ReadStatus::Ok, "{\\rtf1 \0\xFF\r\n}"s},
        {"DOCUMENT.RTF", ReadStatus::Ok, "{\\rtf1 \0\xFF\r\n}"s},
        {"empty.htm", ReadStatus::Ok, ""},
        {"link", ReadStatus::Ok, "{\\rtf1 \0\xFF\r\n}"s},
        {"folder", ReadStatus::NotOpened, ""},
        {"fifo", ReadStatus::NotOpened, ""},
        {"link to fifo", ReadStatus::NotOpened, ""},
        {"loop-a", ReadStatus::NotOpened, ""},
        {"missing.rtf", ReadStatus::NotOpened, ""},
        {"document.rtf\\below", ReadStatus::NotOpened, ""},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Filled beforehand to show that the content is replaced, not appended to, and cleared on
        // failure.
        std::string bytes = "left over";
        EXPECT_EQ(ReadRegularFile(temp.u16(row.name), bytes), row.status);
        EXPECT_EQ(bytes, row.bytes);
    }
}

TEST(PlatformReadRegularFileTest, DoesNotReadDevices) {
    // Reading /dev/zero would never end, and /dev/tty could wait for typing.
    for (const char16_t* device : {u"/dev/null", u"/dev/zero", u"/dev/tty"}) {
        std::string bytes;
        EXPECT_EQ(ReadRegularFile(device, bytes), ReadStatus::NotOpened);
        EXPECT_EQ(bytes, "");
    }
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(u"", bytes), ReadStatus::NotOpened);
}

TEST(PlatformReadRegularFileTest, ReportsAFileThatFailsWhileBeingRead) {
    // A regular file by its mode whose first bytes can't be read: the process's
    // memory, where address 0 is never mapped.
    std::string bytes;
    // The file opens, and the read at offset 0 then fails, hence ReadError rather than NotOpened.
    EXPECT_EQ(ReadRegularFile(u"/proc/self/mem", bytes), ReadStatus::ReadError);
    EXPECT_EQ(bytes, "");
}

TEST(PlatformReadRegularFileTest, ReportsAFileThatDeliversLessThanItsSize) {
    // Kernel attribute files claim a size of a whole page but hold a few bytes.
    const char* attribute = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat status {};
    // The claimed size must exceed the real content: "always [madvise] never" with its line end is
    // 23 bytes, against a page of, say, 4096.
    if (stat(attribute, &status) != 0 || status.st_size <= 100) {
        GTEST_SKIP() << "no attribute file with a page size here";
    }
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(U16(attribute), bytes), ReadStatus::ReadError);
}

TEST(PlatformReadRegularFileTest, ReadsAFileLargerThanOneChunk) {
    TempFolder temp;
    // 307207 bytes, so the end doesn't fall on a round chunk boundary.
    std::string large(300 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, a prime, and so is out of step with chunks of a power
    // of two: a lost, repeated or swapped chunk shows.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
    temp.Write("large.rtf", large);
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(temp.u16("large.rtf"), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, large);
}

}  // namespace
}  // namespace rendalix::platform
