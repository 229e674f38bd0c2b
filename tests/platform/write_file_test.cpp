/*
 * Checks on a real POSIX file system that writing or copying a file puts the complete bytes under
 * the target's name or leaves that name as it was, with no temporary file behind. The
 * parameterized tests call the fixture's wrappers, which add the staging choice to the platform
 * functions, so one test body covers both kinds of temporary file. Outcomes are read back as
 * contents, mode bits and folder listings; a listing shows leftovers that a look at the target
 * alone would miss. Some tests change the process's umask or file size limit for a scope, so they
 * must not share the process with other running tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/staged_file.h"
#include "platform_test_helpers.h"
#include "support/one_shot_files.h"
#include "support/posix_file_options.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Names = std::vector<std::string>;

// Every test runs twice: with unnamed temporary files, and with named ones as
// on a file system that has no O_TMPFILE.
enum class Staging { Unnamed, Named };

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages, so it has to stay in the namespace of Staging.
void PrintTo(Staging staging, std::ostream* out) {
    *out << (staging == Staging::Unnamed ? "unnamed" : "named");
}

// Becomes the last part of the test's name, as in
// "Platform/WriteFileWholeTest.WritesAnEmptyFile/Named". GoogleTest wants these suffixes unique
// and made of letters and digits.
std::string StagingName(const ::testing::TestParamInfo<Staging>& info) {
    return info.param == Staging::Unnamed ? "Unnamed" : "Named";
}

// The file calls below, staged the way the parameter says.
class StagingTest : public ::testing::TestWithParam<Staging> {
  protected:
    FileContextOptions Options() const { return NamedTemporaries(GetParam() == Staging::Named); }
    // This and the wrappers below hide the platform functions of the same name inside test bodies,
    // so an unqualified call there is staged as the parameter says. The "platform::" is needed
    // because an unqualified call with options would find only these members, which take none.
    bool WriteFileWhole(std::u16string_view path, std::string_view bytes) const {
        return platform::WriteFileWhole(path, bytes, Options());
    }
    bool WriteFileWhole(std::u16string_view path,
                        const std::vector<std::string_view>& pieces) const {
        return platform::WriteFileWhole(path, pieces, Options());
    }
    std::optional<StagedWrite> StageWrite(std::u16string_view path,
                                          const std::vector<std::string_view>& pieces) const {
        return platform::StageWrite(path, pieces, Options());
    }
    bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target) const {
        return platform::CopyFileIfAbsent(source, target, Options());
    }

    // GoogleTest builds a new fixture object for each test and parameter, so no test sees the
    // files of another.
    TempFolder temp_;
};

using WriteFileWholeTest = StagingTest;
using CopyFileIfAbsentTest = StagingTest;
// Both suite names are aliases of one fixture class, and each needs its own instantiation: TEST_P
// bodies run only for the suites instantiated here.
INSTANTIATE_TEST_SUITE_P(Platform, WriteFileWholeTest,
                         ::testing::Values(Staging::Unnamed, Staging::Named), StagingName);
INSTANTIATE_TEST_SUITE_P(Platform, CopyFileIfAbsentTest,
                         ::testing::Values(Staging::Unnamed, Staging::Named), StagingName);

TEST_P(WriteFileWholeTest, CreatesANewFileWithTheUmaskedMode) {
    // A new file's 0666 with the bits of 027 cleared is 0640. Fixing the umask makes the expected
    // mode independent of the shell that starts the tests.
    const test::ScopedUmask mask(027);
    ASSERT_TRUE(WriteFileWhole(temp_.u16("RESULT.RTF"), "{\\rtf1 new}"));
    EXPECT_EQ(temp_.Read("RESULT.RTF"), "{\\rtf1 new}");
    EXPECT_EQ(test::ModeOf(temp_.path() / "RESULT.RTF"), 0640u);
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"RESULT.RTF"});
}

TEST_P(WriteFileWholeTest, WritesAnEmptyFile) {
    ASSERT_TRUE(WriteFileWhole(temp_.u16("empty.htm"), ""));
    EXPECT_TRUE(temp_.Exists("empty.htm"));
    EXPECT_EQ(fs::file_size(temp_.path() / "empty.htm"), 0u);
}

TEST_P(WriteFileWholeTest, ReplacesAFileKeepingItsModeAndLetterCase) {
    // The old content is longer than the new, so bytes left over from it would show. The mode 0604
    // differs from what a new file gets under the usual umasks, so it can only match if it was
    // carried over. The write asks for "RESULT.RTF" and must land in "Result.rtf" without adding a
    // second name.
    const fs::path old = temp_.Write("Result.rtf", "old content that is longer");
    fs::permissions(old, static_cast<fs::perms>(0604));
    ASSERT_TRUE(WriteFileWhole(temp_.u16("RESULT.RTF"), "new"));
    EXPECT_EQ(temp_.Read("Result.rtf"), "new");
    EXPECT_EQ(test::ModeOf(old), 0604u);
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"Result.rtf"});
}

// A link where the file goes is refused whatever it leads to: following it
// could write anywhere, and replacing it would drop what the user put there.
TEST_P(WriteFileWholeTest, NeverFollowsALink) {
    TempFolder outside;
    outside.Write("victim.rtf", "outside");
    temp_.Write("inside.rtf", "inside");
    fs::create_symlink(outside.path() / "victim.rtf", temp_.path() / "out.rtf");
    fs::create_symlink("inside.rtf", temp_.path() / "in.rtf");
    fs::create_symlink(outside.path(), temp_.path() / "folder.rtf");
    const Names before = test::NamesIn(temp_.path());
    // "OUT.RTF" differs from the link's name in case only, so the lookup that ignores case has to
    // refuse a link as well. The other links lead to a file in the same folder and to a folder.
    for (const char* name : {"out.rtf", "OUT.RTF", "in.rtf", "folder.rtf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteFileWhole(temp_.u16(name), "new"));
    }
    EXPECT_EQ(outside.Read("victim.rtf"), "outside");
    EXPECT_EQ(temp_.Read("inside.rtf"), "inside");
    EXPECT_TRUE(fs::is_symlink(temp_.path() / "out.rtf"));
    EXPECT_EQ(test::NamesIn(temp_.path()), before);
    EXPECT_EQ(test::NamesIn(outside.path()), Names{"victim.rtf"});
}

TEST_P(WriteFileWholeTest, RefusesWhatIsNoWritableRegularFile) {
    temp_.Write("Folder/inside.txt", "kept");
    const fs::path readOnly = temp_.Write("read-only.rtf", "kept");
    fs::permissions(readOnly, static_cast<fs::perms>(0444));
    // Opening a FIFO in the plain way blocks until the other end is opened, so code that did so
    // before checking the file's type would hang here instead of failing.
    ASSERT_EQ(mkfifo((temp_.path() / "fifo").c_str(), 0666), 0);
    fs::create_symlink(temp_.path() / "nowhere", temp_.path() / "dangling");
    const Names before = test::NamesIn(temp_.path());

    // Besides the wrong kinds of file, the list has a name ending in a separator, a target whose
    // folder is missing and one that uses a regular file as a folder. Names in another letter case
    // must be refused like the exact ones.
    for (const char* name : {"Folder", "FOLDER/", "read-only.rtf", "READ-ONLY.RTF", "fifo",
                             "dangling", "missing/new.rtf", "read-only.rtf/below"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteFileWhole(temp_.u16(name), "new"));
    }
    EXPECT_EQ(temp_.Read("read-only.rtf"), "kept");
    EXPECT_EQ(test::ModeOf(readOnly), 0444u);
    EXPECT_TRUE(fs::is_directory(temp_.path() / "Folder"));
    EXPECT_EQ(test::NamesIn(temp_.path() / "Folder"), Names{"inside.txt"});
    EXPECT_EQ(test::NamesIn(temp_.path()), before);
    EXPECT_FALSE(WriteFileWhole(u"", "new"));
}

// Whether a file is replaced goes by the write bit of the class that applies
// to us, owner, group or others, as it would for root too.
struct WriteBitCase {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool written;
};

void ExpectWrittenAsTheWriteBitSays(const TempFolder& temp, const WriteBitCase& row,
                                    const FileContextOptions& options) {
    SCOPED_TRACE(row.name);
    const fs::path file = temp.Write("target.rtf", "old");
    // Ordinary users can't give files away, so chown runs only when the row asks for another owner
    // or group. This lets the rows about our own file run without root.
    if (row.owner != geteuid() || row.group != getegid()) {
        ASSERT_EQ(chown(file.c_str(), row.owner, row.group), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
    EXPECT_EQ(WriteFileWhole(temp.u16("target.rtf"), "new", options), row.written);
    EXPECT_EQ(temp.Read("target.rtf"), row.written ? "new" : "old");
    // The mode has to be the row's in both outcomes: kept by the replacement, or untouched by the
    // refusal.
    EXPECT_EQ(test::ModeOf(file), row.mode);
    // Rows share one file name. Left in place, the file would meet the next row with this row's
    // owner and mode, and a mode such as 0466 stops an ordinary owner from writing it again.
    fs::remove(file);
}

TEST_P(WriteFileWholeTest, ChecksTheOwnerWriteBitOfOurOwnFile) {
    const uid_t us = geteuid();
    const gid_t ourGroup = getegid();
    // In 0466 the owner's digit 4 has no write bit while group and others have 6. We are the
    // owner, so only the first digit counts and the write is refused.
    const WriteBitCase cases[] = {
        {"owner may write", us, ourGroup, 0600, true},
        {"only group and others may write", us, ourGroup, 0466, false},
    };
    for (const WriteBitCase& row : cases) ExpectWrittenAsTheWriteBitSays(temp_, row, Options());
}

TEST_P(WriteFileWholeTest, ChecksTheWriteBitOfTheClassThatAppliesToAnotherOwnersFile) {
    if (geteuid() != 0) GTEST_SKIP() << "giving files to other owners needs root (CI runs as root)";
    const gid_t ourGroup = getegid();
    // Used as a user and as a group id; the rows hold only if it is neither our user nor one of
    // our groups.
    const uid_t stranger = 54321;
    // The group digit decides in the first two rows: 6 in 0464 allows the write, 4 in 0646 refuses
    // it although others have 6. With a foreign group the last digit decides: 6 in 0446 allows, 4
    // in 0444 refuses.
    const WriteBitCase cases[] = {
        {"our group may write", stranger, ourGroup, 0464, true},
        {"our group may not, others may", stranger, ourGroup, 0646, false},
        {"others may write", stranger, stranger, 0446, true},
        {"nobody may write", stranger, stranger, 0444, false},
    };
    for (const WriteBitCase& row : cases) ExpectWrittenAsTheWriteBitSays(temp_, row, Options());
}

TEST_P(WriteFileWholeTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    temp_.Write("existing.rtf", "old");
    bool written = true;
    {
        const test::ScopedFileSizeLimit limit(10);
        // The second write runs only if the first returned false, so the result is false only when
        // both failed: one replacing a file, one creating it.
        written = WriteFileWhole(temp_.u16("existing.rtf"), std::string(100, 'x')) ||
                  WriteFileWhole(temp_.u16("new.rtf"), std::string(100, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(temp_.Read("existing.rtf"), "old");
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"existing.rtf"});
}

// Pieces as a converted document has them: many, some empty, of all sizes.
struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces;
};

// Piece i is i % 7 letters and a "|"; every 100th is followed by an empty piece and every 500th
// also by 70000 equal letters. For i = 500 that gives "ggg|", "" and 70000 times "G". A count of
// 3000 makes 3000 + 30 + 6 = 3036 pieces. The changing letters and lengths make lost or swapped
// pieces show in the joined text.
std::vector<std::string> ManyPieces(std::size_t count) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < count; ++i) {
        pieces.push_back(std::string(i % 7, static_cast<char>('a' + i % 26)) + "|");
        if (i % 100 == 0) pieces.emplace_back();
        if (i % 500 == 0) pieces.push_back(std::string(70000, static_cast<char>('A' + i % 26)));
    }
    return pieces;
}

TEST_P(WriteFileWholeTest, WritesPiecesAsIfJoined) {
    const PiecesCase cases[] = {
        {"no pieces", {}},
        {"only empty pieces", {"", "", ""}},
        {"one piece", {"{\\rtf1 whole}"}},
        {"empty pieces between", {"", "{\\rtf1 ", "", "", "[a;b;]", "}", ""}},
        // More than one writev() takes, some pieces far larger than the rest.
        {"thousands of pieces", ManyPieces(3000)},
    };
    for (const PiecesCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The views only point into the row's strings, which must stay unchanged until the write
        // returns.
        const std::vector<std::string_view> views(row.pieces.begin(), row.pieces.end());
        std::string joined;
        for (const std::string& piece : row.pieces) joined += piece;
        ASSERT_TRUE(WriteFileWhole(temp_.u16("Result.rtf"), views));
        // Comparing inside EXPECT_TRUE keeps hundreds of kilobytes out of the message that
        // EXPECT_EQ would print on a mismatch.
        EXPECT_TRUE(temp_.Read("Result.rtf") == joined) << "the pieces arrived changed";
        EXPECT_EQ(fs::file_size(temp_.path() / "Result.rtf"), joined.size());
    }
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"Result.rtf"});
}

TEST_P(WriteFileWholeTest, PiecesThatFailHalfWayLeaveTheTarget) {
    temp_.Write("existing.rtf", "old");
    // The list starts with "|", an empty piece and 70000 times "A", so a limit of 5003 bytes
    // leaves room for the first byte and 5002 of the letters.
    const std::vector<std::string> pieces = ManyPieces(2000);
    const std::vector<std::string_view> views(pieces.begin(), pieces.end());
    bool written = true;
    {
        // The limit falls inside a piece: the first write is cut short there.
        const test::ScopedFileSizeLimit limit(5003);
        written = WriteFileWhole(temp_.u16("existing.rtf"), views) ||
                  WriteFileWhole(temp_.u16("new.rtf"), views);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(temp_.Read("existing.rtf"), "old");
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"existing.rtf"});
}

// Between staging and committing nothing shows under the target's name; a
// staged write that is dropped leaves nothing at all.
TEST_P(WriteFileWholeTest, AStagedWriteShowsOnlyWhenCommitted) {
    temp_.Write("existing.rtf", "old");
    const std::vector<std::string_view> pieces{"new ", "bytes"};
    {
        // Both writes are dropped uncommitted at the end of this block. The listing is compared
        // only after it, since named temporary files may show in the folder while a write is
        // staged.
        std::optional<StagedWrite> replacing = StageWrite(temp_.u16("EXISTING.RTF"), pieces);
        std::optional<StagedWrite> creating = StageWrite(temp_.u16("new.rtf"), pieces);
        ASSERT_TRUE(replacing && creating);
        // A staged replacement reports the identity of the file it is about to replace, found here
        // under another letter case; a staged creation has none to report.
        EXPECT_EQ(replacing->TargetIdentity(), IdentifyFile(temp_.u16("existing.rtf")));
        EXPECT_EQ(creating->TargetIdentity(), std::nullopt);
        EXPECT_EQ(temp_.Read("existing.rtf"), "old");
        EXPECT_FALSE(temp_.Exists("new.rtf"));
    }
    EXPECT_EQ(test::NamesIn(temp_.path()), Names{"existing.rtf"});

    std::optional<StagedWrite> staged = StageWrite(temp_.u16("new.rtf"), pieces);
    ASSERT_TRUE(staged);
    ASSERT_TRUE(staged->Commit());
    EXPECT_EQ(temp_.Read("new.rtf"), "new bytes");
    EXPECT_EQ(test::NamesIn(temp_.path()), (Names{"existing.rtf", "new.rtf"}));
}

TEST_P(WriteFileWholeTest, LeavesNoTemporaryFileAfterManyWrites) {
    // The first round creates both files and the other four replace them, so leftovers of either
    // path would add up in the listing.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(WriteFileWhole(temp_.u16("a.rtf"), std::to_string(i)));
        ASSERT_TRUE(WriteFileWhole(temp_.u16("b.htm"), std::to_string(i)));
    }
    EXPECT_EQ(temp_.Read("a.rtf"), "4");
    EXPECT_EQ(test::NamesIn(temp_.path()), (Names{"a.rtf", "b.htm"}));
}

TEST_P(CopyFileIfAbsentTest, CopiesBytesAndPermissions) {
    const test::ScopedUmask mask(022);
    // The length is given because the bytes contain a NUL, at which a plain literal would be cut
    // to four bytes.
    const fs::path source = temp_.Write("Source/Logo.PNG", std::string("\x89PNG\0\r\n", 7));
    fs::permissions(source, static_cast<fs::perms>(0750));
    temp_.MakeFolder("Result");
    ASSERT_TRUE(CopyFileIfAbsent(temp_.u16("source\\logo.png"), temp_.u16("Result\\Logo.PNG")));
    EXPECT_EQ(temp_.Read("Result/Logo.PNG"), std::string("\x89PNG\0\r\n", 7));
    // 0750 has execute bits that a new file made with 0666 would lack, so the mode must come from
    // the source. It has none of the bits that 022 clears, so the umask makes no difference to it.
    EXPECT_EQ(test::ModeOf(temp_.path() / "Result/Logo.PNG"), 0750u);
    EXPECT_EQ(test::NamesIn(temp_.path() / "Result"), Names{"Logo.PNG"});
}

TEST_P(CopyFileIfAbsentTest, CopiesAFileLargerThanOneChunk) {
    // 204803 bytes is an odd number, so copying in chunks of any even size ends with a partly
    // filled one.
    const std::string large(200 * 1024 + 3, 'L');
    temp_.Write("large.bin", large);
    ASSERT_TRUE(CopyFileIfAbsent(temp_.u16("large.bin"), temp_.u16("copy.bin")));
    EXPECT_EQ(temp_.Read("copy.bin"), large);
}

TEST_P(CopyFileIfAbsentTest, NeverReplacesAnything) {
    temp_.Write("source.css", "new");
    temp_.Write("Result/Style.css", "first copy");
    temp_.MakeFolder("Result/folder.css");
    // An existence check that follows links reports a dangling link as absent. The copy has to
    // notice the link itself, or it could replace it or create "nowhere" through it.
    fs::create_symlink(temp_.path() / "nowhere", temp_.path() / "Result/dangling.css");
    fs::create_symlink(temp_.path() / "nowhere", temp_.path() / "Result/Other-Case.css");
    for (const char* target : {"Result/Style.css", "RESULT/STYLE.CSS", "Result/folder.css",
                               "Result/dangling.css", "Result/other-case.css"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(CopyFileIfAbsent(temp_.u16("source.css"), temp_.u16(target)));
    }
    EXPECT_EQ(temp_.Read("Result/Style.css"), "first copy");
    EXPECT_FALSE(fs::exists(temp_.path() / "nowhere"));
    EXPECT_EQ(test::NamesIn(temp_.path() / "Result"),
              (Names{"Other-Case.css", "Style.css", "dangling.css", "folder.css"}));
}

// Where a folder on the target's way is a link, the real place decides.
TEST(PlatformLiesInsideFolderTest, ResolvesTheLinksOfTheTargetsFolders) {
    TempFolder temp;
    TempFolder outside;
    temp.MakeFolder("Result/real");
    // The relative link "in" is resolved from the folder that holds it, so it leads to
    // "Result/real", while "out" leaves the result folder altogether.
    fs::create_symlink(outside.path(), temp.path() / "Result/out");
    fs::create_symlink("real", temp.path() / "Result/in");
    fs::create_symlink(temp.path() / "Result", temp.path() / "linked result");
    struct Row {
        std::u16string path;
        std::u16string folder;
        bool inside;
    };
    // No "x.txt" is ever created: the target itself may be absent, but its folder must exist,
    // which is why the row with "missing" is false. "linked result" stands once on each side, as
    // both paths have to be resolved before they are compared.
    const Row rows[] = {
        {temp.u16("Result/x.txt"), temp.u16("Result"), true},
        {temp.u16("RESULT/REAL/x.txt"), temp.u16("Result/"), true},
        {temp.u16("Result/in/x.txt"), temp.u16("Result"), true},
        {temp.u16("linked result/real/x.txt"), temp.u16("Result"), true},
        {temp.u16("Result/real/x.txt"), temp.u16("linked result"), true},
        {temp.u16("Result/out/x.txt"), temp.u16("Result"), false},
        {temp.u16("Result/missing/x.txt"), temp.u16("Result"), false},
        {temp.u16("Result-2/x.txt"), temp.u16("Result"), false},
        {temp.u16("x.txt"), temp.u16("Result"), false},
        {u"", temp.u16("Result"), false},
    };
    // This folder must exist before the loop; otherwise its row would be false for a missing
    // folder and not show that "Result-2" merely shares its first letters with "Result".
    temp.MakeFolder("Result-2");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::U8(row.path) + " in " + testing::U8(row.folder));
        EXPECT_EQ(LiesInsideFolder(row.path, row.folder), row.inside);
    }
}

TEST_P(CopyFileIfAbsentTest, NeedsARegularSourceAndAnExistingTargetFolder) {
    temp_.Write("source.css", "bytes");
    temp_.MakeFolder("folder");
    temp_.MakeFolder("Result");
    ASSERT_EQ(mkfifo((temp_.path() / "fifo").c_str(), 0666), 0);
    struct Case {
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {"missing.css", "Result/missing.css"},
        {"folder", "Result/folder"},
        {"fifo", "Result/fifo"},
        {"source.css", "Result/Missing/source.css"},
        {"source.css", "Result/"},
        {"", "Result/empty"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source + std::string(" -> ") + row.target);
        // An empty source is passed as an empty path, not as a name below the temporary folder.
        const std::u16string source = *row.source ? temp_.u16(row.source) : u"";
        EXPECT_FALSE(CopyFileIfAbsent(source, temp_.u16(row.target)));
    }
    EXPECT_FALSE(CopyFileIfAbsent(temp_.u16("source.css"), u""));
    EXPECT_EQ(test::NamesIn(temp_.path() / "Result"), Names{});
}

TEST_P(CopyFileIfAbsentTest, AFailedCopyLeavesNoPartialFile) {
    // The source is written before the limit is set, or it would be cut short itself. The copy
    // then has room for 100 of its 1000 bytes.
    temp_.Write("large.bin", std::string(1000, 'x'));
    temp_.MakeFolder("Result");
    bool copied = true;
    {
        const test::ScopedFileSizeLimit limit(100);
        copied = CopyFileIfAbsent(temp_.u16("large.bin"), temp_.u16("Result/large.bin"));
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(test::NamesIn(temp_.path() / "Result"), Names{});
}

}  // namespace
}  // namespace rendalix::platform
