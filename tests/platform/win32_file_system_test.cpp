// The Win32 home of the platform layer on what only Windows has: the
// read-only attribute, files held open by other programs, long paths, drive
// letters and names matched whatever their letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/program_location.h"
#include "support/one_shot_files.h"
#include "support/temp_folder.h"
#include "support/win32_opened_elsewhere.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::OpenedElsewhere;
using testing::TempFolder;
using testing::U16;
using testing::U8;

// Copies unit by unit, which loses nothing because wchar_t has 16 bits on Windows; surrogate pairs
// stay as they are.
std::wstring Wide(std::u16string_view path) {
    return std::wstring(path.begin(), path.end());
}

// A failed ASSERT returns from this helper only, and the calling test goes on with the failure
// recorded. ASSERT also requires the helper to return void.
void SetReadOnly(const fs::path& path) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
}

// The pieces are written one after another, so "new " and "bytes" become "new bytes". Both a taken
// and a free name are written, and the listing at the end would show a temporary file left beside
// them.
TEST(Win32ResultWriteTest, ReplacesWholeAndLeavesNoTemporaryFile) {
    TempFolder temp;
    temp.Write("out/R.RTF", "old");

    EXPECT_TRUE(
        WriteFileWhole(temp.u16("out/R.RTF"), std::vector<std::string_view>{"new ", "bytes"}));
    EXPECT_TRUE(WriteFileWhole(temp.u16("out/NEW.RTF"), "fresh"));

    EXPECT_EQ(temp.Read("out/R.RTF"), "new bytes");
    EXPECT_EQ(temp.Read("out/NEW.RTF"), "fresh");
    EXPECT_EQ(NamesIn(temp.path() / "out"), (std::vector<std::string>{"NEW.RTF", "R.RTF"}));
}

// Four targets can't take a result: a read-only file, one another program holds, a folder, and a
// name in a folder that doesn't exist. The missing folder must not be created on the way.
TEST(Win32ResultWriteTest, RefusedTargetsKeepTheirBytesAndLeaveNothingBehind) {
    TempFolder temp;
    temp.Write("out/READONLY.RTF", "kept");
    SetReadOnly(temp.path() / "out/READONLY.RTF");
    temp.Write("out/LOCKED.RTF", "locked");
    temp.MakeFolder("out/FOLDER.RTF");
    // Another program reads it and lets others read too, but not rename or delete it.
    const OpenedElsewhere locked(temp.path() / "out/LOCKED.RTF", GENERIC_READ, FILE_SHARE_READ);
    // Without this handle nothing would stand in the way of the write, and its refusal below would
    // prove nothing.
    ASSERT_TRUE(locked.isOpen());

    EXPECT_FALSE(WriteFileWhole(temp.u16("out/READONLY.RTF"), "new"));
    EXPECT_FALSE(WriteFileWhole(temp.u16("out/LOCKED.RTF"), "new"));
    EXPECT_FALSE(WriteFileWhole(temp.u16("out/FOLDER.RTF"), "new"));
    EXPECT_FALSE(WriteFileWhole(temp.u16("missing/X.RTF"), "new"));
    // A staged write dropped without its commit leaves nothing.
    EXPECT_TRUE(StageWrite(temp.u16("out/DROPPED.RTF"), {"x"}).has_value());

    EXPECT_EQ(temp.Read("out/READONLY.RTF"), "kept");
    EXPECT_EQ(temp.Read("out/LOCKED.RTF"), "locked");
    // DROPPED.RTF must be missing as well. Its staged write was a temporary object, destroyed at
    // the end of the statement that made it, so its clean-up has run by now.
    EXPECT_EQ(NamesIn(temp.path() / "out"),
              (std::vector<std::string>{"FOLDER.RTF", "LOCKED.RTF", "READONLY.RTF"}));
    EXPECT_FALSE(temp.Exists("missing"));
}

// Follows two staged writes side by side, one over an existing file and one at a free name. Until
// Commit the target keeps its old bytes and the new ones wait in a temporary file in the same
// folder.
TEST(Win32ResultWriteTest, StagedUntilCommittedAndTellsWhatItReplaces) {
    TempFolder temp;
    temp.Write("out/R.RTF", "old");
    const std::optional<FileIdentity> old = IdentifyFile(temp.u16("out/r.rtf"));
    ASSERT_TRUE(old.has_value());

    std::optional<StagedWrite> replacing = StageWrite(temp.u16("out/R.RTF"), {"new"});
    std::optional<StagedWrite> fresh = StageWrite(temp.u16("out/NEW.RTF"), {"fresh"});
    ASSERT_TRUE(replacing && fresh);
    EXPECT_EQ(temp.Read("out/R.RTF"), "old");
    // The identity was taken through a path in lower case, so this compares files and not
    // spellings. A free name has no identity to tell.
    EXPECT_EQ(replacing->TargetIdentity(), old);
    EXPECT_EQ(fresh->TargetIdentity(), std::nullopt);
    EXPECT_EQ(NamesIn(temp.path() / "out").size(), 3u);  // R.RTF and two temporary files

    EXPECT_TRUE(replacing->Commit());
    EXPECT_TRUE(fresh->Commit());
    EXPECT_EQ(temp.Read("out/R.RTF"), "new");
    EXPECT_EQ(temp.Read("out/NEW.RTF"), "fresh");
    // A different identity shows that the commit put another file at the name, rather than writing
    // new bytes into the old one.
    EXPECT_NE(IdentifyFile(temp.u16("out/R.RTF")), old);
    EXPECT_EQ(NamesIn(temp.path() / "out"), (std::vector<std::string>{"NEW.RTF", "R.RTF"}));
}

// Whatever another program puts at a result's name after the run found the
// name free is left as it is, and the result is not written: it was not
// checked against the run's sources.
TEST(Win32ResultWriteTest, LeavesATargetThatAppearedAfterTheRunFoundItFree) {
    // A plain function pointer is enough, as the lambdas below capture nothing.
    struct Case {
        const char* name;
        void (*place)(const TempFolder& temp);
    };
    const Case cases[] = {
        {"a plain file", [](const TempFolder& temp) { temp.Write("out/R.RTF", "theirs"); }},
        {"a plain file in another letter case",
         [](const TempFolder& temp) { temp.Write("out/r.rtf", "theirs"); }},
        {"a folder", [](const TempFolder& temp) { temp.MakeFolder("out/R.RTF"); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempFolder temp;
        temp.MakeFolder("out");
        std::optional<StagedWrite> staged = StageWrite(temp.u16("out/R.RTF"), {"ours"});
        ASSERT_TRUE(staged.has_value());
        // The order matters: the name has to be free when the write is staged and taken when it is
        // committed.
        row.place(temp);
        std::vector<std::string> before = NamesIn(temp.path() / "out");
        // The write's own temporary file is in the folder at this point. Its name starts with a
        // dot, so it is dropped from the list, which then holds just what must be left at the end.
        std::erase_if(before, [](const std::string& name) { return name.starts_with("."); });

        // Still empty although something now stands at the name: the answer tells what was found
        // when the write was staged.
        EXPECT_FALSE(staged->TargetIdentity());
        FileError why;
        EXPECT_FALSE(staged->Commit(&why));
        // A caller gets both a code to tell the cause by and a text to show.
        EXPECT_EQ(FileErrorCodeName(why.code), "in-the-way");
        EXPECT_FALSE(why.text.empty());
        // Destroying the staged write removes its temporary file, which has to happen before the
        // folder is listed.
        staged.reset();
        EXPECT_EQ(NamesIn(temp.path() / "out"), before);
        // A folder has no bytes to compare. For r.rtf the read still finds the file, as Windows
        // ignores the letter case here.
        if (!fs::is_directory(temp.path() / "out/R.RTF")) {
            EXPECT_EQ(temp.Read("out/R.RTF"), "theirs");
        }
    }
}

// Identity belongs to the file, not to its path: another letter case or a hard link gives the same
// one. A missing file has none.
TEST(Win32IdentityTest, SameFileWhateverThePathAndFoldersCompareIgnoringCase) {
    TempFolder temp;
    temp.Write("Out/Sub/a.rtf", "a");
    temp.Write("other/b.rtf", "b");
    ASSERT_TRUE(CreateHardLinkW((temp.path() / "other/hard.rtf").c_str(),
                                (temp.path() / "Out/Sub/a.rtf").c_str(), nullptr));

    EXPECT_EQ(IdentifyFile(temp.u16("OUT/SUB/A.RTF")), IdentifyFile(temp.u16("other/hard.rtf")));
    EXPECT_NE(IdentifyFile(temp.u16("Out/Sub/a.rtf")), IdentifyFile(temp.u16("other/b.rtf")));
    EXPECT_EQ(IdentifyFile(temp.u16("missing.rtf")), std::nullopt);

    // The file itself need not exist, just the folder it would be in: there is no x.rtf in any of
    // these folders.
    EXPECT_TRUE(LiesInsideFolder(temp.u16("out/sub/x.rtf"), temp.u16("OUT")));
    EXPECT_TRUE(LiesInsideFolder(temp.u16("Out/x.rtf"), temp.u16("out\\")));
    EXPECT_TRUE(LiesInsideFolder(temp.u16("Out/Sub/../x.rtf"), temp.u16("Out")));
    EXPECT_FALSE(LiesInsideFolder(temp.u16("other/x.rtf"), temp.u16("Out")));
    // Dots are resolved before comparing: Out/../x.rtf lies beside Out, while Out/Sub/../x.rtf
    // above is Out/x.rtf.
    EXPECT_FALSE(LiesInsideFolder(temp.u16("Out/../x.rtf"), temp.u16("Out")));
    // Whole folder names are compared; a plain prefix test would take OutMore for a part of Out.
    EXPECT_FALSE(LiesInsideFolder(temp.u16("OutMore/x.rtf"), temp.u16("Out")));
    // The parent folder is missing here, and in the next line it is a file. Neither counts as
    // lying inside.
    EXPECT_FALSE(LiesInsideFolder(temp.u16("Out/missing/x.rtf"), temp.u16("Out")));
    EXPECT_FALSE(LiesInsideFolder(temp.u16("Out/Sub/a.rtf/x"), temp.u16("Out")));
}

// The contents keep the file held for as long as they live, which is what lets callers rely on the
// bytes staying true to the file.
TEST(Win32ReadTest, ADocumentReadStaysUnchangedWhileItsContentsLive) {
    TempFolder temp;
    temp.Write("doc.rtf", "{\\rtf1 x}");
    FileContents contents;
    ASSERT_EQ(ReadRegularFile(temp.u16("doc.rtf"), contents), ReadStatus::Ok);
    EXPECT_EQ(contents.Identity(), IdentifyFile(temp.u16("DOC.RTF")));
    {
        // Nobody may write, rename or delete it meanwhile.
        const OpenedElsewhere writer(temp.path() / "doc.rtf", GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        // This writer allows others everything, so the refusal can only come from the hold of the
        // contents. Renaming and deleting fail for the same reason.
        EXPECT_FALSE(writer.isOpen());
        EXPECT_FALSE(MoveFileW((temp.path() / "doc.rtf").c_str(), (temp.path() / "x.rtf").c_str()));
        EXPECT_FALSE(DeleteFileW((temp.path() / "doc.rtf").c_str()));
    }
    EXPECT_FALSE(contents.ChangedSinceRead());
    EXPECT_EQ(contents.view(), "{\\rtf1 x}");
    // Contents made from bytes in memory belong to no file.
    EXPECT_EQ(FileContents("bytes").Identity(), std::nullopt);

    // Assigning empty contents lets go of the file. The writer opened next succeeds only if
    // nothing of the hold is left.
    contents = FileContents();
    const OpenedElsewhere writer(temp.path() / "doc.rtf", GENERIC_WRITE, FILE_SHARE_READ);
    EXPECT_TRUE(writer.isOpen());
}

// A file that is being written might be read half done, so reading is refused while a writer has
// it open, even one that lets others read and write. The inner block closes the writer before the
// second half of the test.
TEST(Win32ReadTest, ADocumentHeldOpenForWritingIsNotOpened) {
    TempFolder temp;
    temp.Write("doc.rtf", "{\\rtf1 x}");
    std::string bytes;
    {
        const OpenedElsewhere writer(temp.path() / "doc.rtf", GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(ReadRegularFile(temp.u16("doc.rtf"), bytes), ReadStatus::NotOpened);
    }
    // Other readers don't stand in the way.
    const OpenedElsewhere reader(temp.path() / "doc.rtf", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(ReadRegularFile(temp.u16("doc.rtf"), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "{\\rtf1 x}");
}

// The buffer starts with "stale" so that reading the empty file has to clear it: Ok with old bytes
// left in place would look like a document.
TEST(Win32ReadTest, OnlyRegularFilesAreRead) {
    TempFolder temp;
    temp.MakeFolder("folder.rtf");
    temp.Write("empty.rtf", "");
    std::string bytes = "stale";

    EXPECT_EQ(ReadRegularFile(temp.u16("folder.rtf"), bytes), ReadStatus::NotOpened);
    EXPECT_EQ(ReadRegularFile(temp.u16("missing.rtf"), bytes), ReadStatus::NotOpened);
    EXPECT_EQ(ReadRegularFile(u"", bytes), ReadStatus::NotOpened);
    EXPECT_EQ(ReadRegularFile(temp.u16("empty.rtf"), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "");
    // Devices are no files, whichever way they are named.
    for (const std::u16string device : {u"\\\\.\\NUL", u"\\\\?\\NUL", u"\\\\.\\pipe\\x"}) {
        // A device could be opened without any error, and NUL swallows what is written to it, so a
        // result sent there would be lost while seeming written. Each operation therefore has to
        // turn these names down by itself.
        EXPECT_EQ(ReadRegularFile(device, bytes), ReadStatus::NotOpened) << U8(device);
        EXPECT_FALSE(WriteFileWhole(device, "x")) << U8(device);
        EXPECT_FALSE(CopyFileIfAbsent(temp.u16("empty.rtf"), device)) << U8(device);
        EXPECT_TRUE(ListFolder(device).empty()) << U8(device);
    }
    // A file named in the extended-length form is read as any other.
    EXPECT_EQ(ReadRegularFile(u"\\\\?\\" + temp.u16("empty.rtf"), bytes), ReadStatus::Ok);
}

TEST(Win32NamesTest, NamesMatchWhateverTheirLetterCase) {
    TempFolder temp;
    temp.Write("Templates/Doc.Rtf", "doc");
    temp.Write("Out/result.rtf", "old");
    std::string bytes;

    EXPECT_EQ(ReadRegularFile(temp.u16("TEMPLATES/DOC.RTF"), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "doc");
    EXPECT_TRUE(IsFolder(temp.u16("templates")));
    EXPECT_TRUE(PathExists(temp.u16("templates/doc.rtf")));
    // The existing file is replaced under its own name.
    EXPECT_TRUE(WriteFileWhole(temp.u16("OUT/RESULT.RTF"), "new"));
    // The folder still shows result.rtf, not RESULT.RTF: replacing a file keeps the letter case it
    // had, and no second entry appears.
    EXPECT_EQ(NamesIn(temp.path() / "Out"), (std::vector<std::string>{"result.rtf"}));
    EXPECT_EQ(temp.Read("Out/result.rtf"), "new");
    // A name that differs only in letter case counts as taken, so nothing is copied over it.
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("templates/doc.rtf"), temp.u16("out/RESULT.RTF")));
}

// A copy needs a regular source file, a free name and an existing target folder. Each refused copy
// lacks one of these; a read-only source is no obstacle.
TEST(Win32CopyTest, CopiesOnlyWhereNothingStands) {
    TempFolder temp;
    temp.Write("in/logo.svg", "<svg/>");
    temp.Write("in/readonly.txt", "r");
    SetReadOnly(temp.path() / "in/readonly.txt");
    temp.Write("out/kept.svg", "old");
    temp.MakeFolder("in/folder");

    EXPECT_TRUE(CopyFileIfAbsent(temp.u16("in/logo.svg"), temp.u16("out/logo.svg")));
    EXPECT_TRUE(CopyFileIfAbsent(temp.u16("in/readonly.txt"), temp.u16("out/readonly.txt")));
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("in/logo.svg"), temp.u16("out/kept.svg")));
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("in/missing"), temp.u16("out/missing")));
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("in/folder"), temp.u16("out/folder")));
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("in/logo.svg"), temp.u16("out/sub/logo.svg")));

    EXPECT_EQ(temp.Read("out/logo.svg"), "<svg/>");
    EXPECT_EQ(temp.Read("out/readonly.txt"), "r");
    EXPECT_EQ(temp.Read("out/kept.svg"), "old");
    // Neither "missing", "folder" nor "sub" is listed: a refused copy creates nothing, not even
    // the folder it would have needed.
    EXPECT_EQ(NamesIn(temp.path() / "out"),
              (std::vector<std::string>{"kept.svg", "logo.svg", "readonly.txt"}));
}

// Paths far beyond 260 characters go through the extended-length form.
TEST(Win32LongPathTest, EveryOperationWorksBeyondTheOldLimit) {
    TempFolder temp;
    std::u16string folder = temp.u16();
    // Each level adds a backslash and 60 letters, so six levels give 366 units on top of the
    // temporary folder. Every level is created in turn, because CreateFolder makes no missing
    // parents.
    for (int level = 0; level < 6; ++level) {
        folder += u"\\" + std::u16string(60, static_cast<char16_t>(u'a' + level));
        ASSERT_TRUE(CreateFolder(folder));
    }
    ASSERT_GT(folder.size(), 360u);
    const std::u16string document = folder + u"\\DOC.RTF";
    const std::u16string copy = folder + u"\\COPY.RTF";

    EXPECT_TRUE(WriteFileWhole(document, "long"));
    EXPECT_TRUE(PathExists(document));
    EXPECT_TRUE(IsFolder(folder));
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(document, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "long");
    EXPECT_TRUE(CopyFileIfAbsent(document, copy));
    // Only the document and its copy are there, so the temporary file of the write has been
    // removed at this length too.
    EXPECT_EQ(ListFolder(folder).size(), 2u);
    // Forward slashes are taken as separators there too.
    std::u16string slashed = copy;
    // Windows does not turn slashes into backslashes in the extended-length form, so the platform
    // layer has to do it before the path is used.
    std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
    EXPECT_EQ(ReadRegularFile(slashed, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "long");
}

TEST(Win32FolderTest, ListsWithBackslashesAndCreatesOnlyFolders) {
    TempFolder temp;
    temp.Write("t/a.ini", "a");
    temp.MakeFolder("t/sub");
    temp.Write("file.txt", "f");

    std::vector<FolderEntry> entries = ListFolder(temp.u16("t"));
    // The listing promises no order, so it is sorted before the entries are checked by index.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, u"a.ini");
    EXPECT_EQ(entries[0].fullPath, temp.u16() + u"\\t\\a.ini");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_TRUE(entries[1].isFolder);
    // An empty list alone could mean an empty folder or one that can't be read. The flag tells
    // them apart, and starts out false so that the first call has to set it.
    bool listed = false;
    EXPECT_EQ(ListFolder(temp.u16("t"), &listed).size(), 2u);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(ListFolder(temp.u16("missing"), &listed).empty());
    EXPECT_FALSE(listed);

    // A folder that is there already counts as success. A file at the name or a missing parent is
    // a failure.
    EXPECT_TRUE(CreateFolder(temp.u16("t")));  // already there
    EXPECT_FALSE(CreateFolder(temp.u16("file.txt")));
    EXPECT_FALSE(CreateFolder(temp.u16("missing/new")));
    EXPECT_TRUE(CreateFolder(temp.u16("ż")));
    // Looked up through std::filesystem, so a name garbled by the platform layer would not be
    // found.
    EXPECT_TRUE(fs::is_directory(temp.path() / fs::path(u8"ż")));
}

TEST(Win32ProgramLocationTest, ProgramPathAndCommonDataFolder) {
    const std::u16string program = ProgramPath();
    // A colon and backslash at index 1 mean one drive letter before them, so the path is absolute.
    // The check below ties the test to the program name platform_tests.exe.
    EXPECT_EQ(program.find(u":\\"), 1u) << U8(program);
    EXPECT_TRUE(U8(program).ends_with("\\platform_tests.exe")) << U8(program);

    wchar_t expected[MAX_PATH];
    // On success the length leaves out the closing zero, so it can serve as the size of the string
    // below. Zero means the variable could not be read.
    const DWORD length = GetEnvironmentVariableW(L"ProgramData", expected, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(Wide(UserDataFolder()), std::wstring(expected, length));
    EXPECT_EQ(kPathSeparator, u'\\');
}

}  // namespace
}  // namespace rendalix::platform
