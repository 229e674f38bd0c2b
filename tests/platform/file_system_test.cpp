/*
 * Runs the look-up, existence, creation and listing calls on real files in a temp folder. Each
 * test builds its own TempFolder, gives its entries exact names, then asks for them by UTF-16
 * engine paths that often differ in letter case or separator. Expected native paths are mostly
 * written relative to the temp folder, by way of NativeInside. The file system below must tell
 * letter case apart, since names such as Std.rtf and STD.RTF have to exist side by side.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/text_encoding.h"
#include "platform_test_helpers.h"
#include "support/one_shot_files.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::U16;
using testing::U8;

// The native path the engine path inside the temp folder leads to, relative
// to that folder, for short expectations.
std::string NativeInside(const TempFolder& temp, std::string_view relative) {
    // The temp folder's own path passes through the look-up as well, so it has to come back
    // unchanged for the prefix below to match.
    const std::string native = ToNativePath(temp.u16() + u"/" + U16(relative)).native();
    const std::string prefix = temp.path().native() + "/";
    // With a temp folder /tmp/t, "/tmp/t/Sub/x" becomes "Sub/x". A path that leads elsewhere is
    // kept whole behind "outside: ", so a failed expectation shows where it went.
    return native.starts_with(prefix) ? native.substr(prefix.size()) : "outside: " + native;
}

TEST(PlatformToNativePathTest, FindsNamesWhateverTheirLetterCase) {
    TempFolder temp;
    // These two names differ only in case. 'T' (0x54) sorts before 't' (0x74), so STD.RTF is the
    // answer for a spelling that equals neither.
    temp.Write("Std.rtf", "mixed");
    temp.Write("STD.RTF", "upper");
    temp.Write("Sub/Std.RTF", "nested");
    temp.Write("Sub/Deeper/Page.htm", "deep");
    temp.Write("caf\xC3\xA9.txt", "accent");
    temp.MakeFolder("Only Folder");

    struct Case {
        const char* given;
        const char* found;
    };
    // Each part is matched on its own, and the separators come out as "/" without being merged.
    // The two accent rows differ in one byte: the file holds C3 A9, so a name with C3 89 matches
    // nothing and keeps even its plain letters CAF as given.
    const Case cases[] = {
        {"Std.rtf", "Std.rtf"},  // an exact match wins
        {"STD.RTF", "STD.RTF"},
        {"std.rtf", "STD.RTF"},  // else the first in byte order
        {"sTD.rTF", "STD.RTF"},
        {"sub\\std.rtf", "Sub/Std.RTF"},  // backslashes separate too
        {"SUB/deeper\\PAGE.HTM", "Sub/Deeper/Page.htm"},
        {"SUB\\New File.Rtf", "Sub/New File.Rtf"},             // a missing last part keeps its case
        {"Missing\\Sub\\std.rtf", "Missing/Sub/std.rtf"},      // nothing below a missing part
        {"sub\\..\\SUB\\.\\std.rtf", "Sub/../Sub/./Std.RTF"},  // "." and ".." stay
        {"only folder", "Only Folder"},
        {"ONLY FOLDER\\", "Only Folder/"},
        {"sub//std.rtf", "Sub//Std.RTF"},
        {"CAF\xC3\xA9.TXT", "caf\xC3\xA9.txt"},  // A to Z fold, other letters don't
        {"CAF\xC3\x89.TXT", "CAF\xC3\x89.TXT"},
        {"std.rtf\\x", "STD.RTF/x"},  // a file has no entries
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(NativeInside(temp, row.given), row.found);
    }
}

TEST(PlatformToNativePathTest, TakesTheFirstOfSeveralMatchesInByteOrder) {
    TempFolder temp;
    // Upper-case letters come before lower-case ones in byte order.
    for (const char* name : {"readme.TXT", "ReadMe.txt", "README.txt", "rEADME.TXT"}) {
        temp.Write(name, name);
    }
    // All four names match when case is ignored and none matches exactly. "README.txt" beats
    // "ReadMe.txt" at the second byte, 'E' (0x45) against 'e' (0x65), and both come before the
    // names that start with 'r'.
    EXPECT_EQ(NativeInside(temp, "README.TXT"), "README.txt");
    // An exact match is taken even though README.txt comes earlier in byte order.
    EXPECT_EQ(NativeInside(temp, "ReadMe.txt"), "ReadMe.txt");
}

TEST(PlatformToNativePathTest, ResolvesRelativePathsAgainstTheCurrentFolder) {
    TempFolder temp;
    temp.Write("Folder/File.TXT", "x");
    // Declared after temp, so it ends first and the process has left the temp folder by the time
    // temp is destroyed.
    const test::ScopedCurrentFolder inTemp(temp.path());
    EXPECT_EQ(ToNativePath(u"folder\\file.txt"), fs::path("Folder/File.TXT"));
    // The result stays relative and keeps its leading "./"; the look-up doesn't turn it into an
    // absolute path.
    EXPECT_EQ(ToNativePath(u"./FOLDER/file.txt"), fs::path("./Folder/File.TXT"));
    EXPECT_EQ(ToNativePath(u"new.txt"), fs::path("new.txt"));
    EXPECT_EQ(ToNativePath(u""), fs::path());
}

TEST(PlatformNativePathTest, NonUtf8FileNamesSurviveTheRoundTrip) {
    TempFolder temp;
    const fs::path file = temp.Write("caf\xE9 \xFF.rtf", "latin-1 name");
    const std::u16string enginePath = FromNativePath(file);
    // A byte that isn't valid UTF-8 becomes the lone surrogate 0xDC00 plus the byte: 0xE9 gives
    // 0xDCE9 and 0xFF gives 0xDCFF. Valid UTF-8 never decodes to a lone surrogate, so the way back
    // is unambiguous.
    EXPECT_EQ(enginePath, temp.u16() + u"/caf\xDCE9 \xDCFF.rtf");
    EXPECT_EQ(ToNativePath(enginePath), file);

    const std::vector<FolderEntry> entries = ListFolder(temp.u16());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u"caf\xDCE9 \xDCFF.rtf");
    std::string bytes;
    // The full path from a listing can be handed straight to another call, escaped bytes included.
    EXPECT_EQ(ReadRegularFile(entries[0].fullPath, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, "latin-1 name");
    // Found by letter case too, escaped bytes compared as they are.
    EXPECT_EQ(ToNativePath(temp.u16() + u"/CAF\xDCE9 \xDCFF.RTF"), file);
}

TEST(PlatformPathExistsTest, SeesFilesFoldersAndLinksInAnyCase) {
    TempFolder temp;
    temp.Write("Folder/File.txt", "");
    // The target is never created, so only the link itself is there to be found.
    fs::create_symlink(temp.path() / "nowhere", temp.path() / "dangling");
    fs::create_directory_symlink(temp.path() / "Folder", temp.path() / "folder link");

    struct Case {
        const char* name;
        bool exists;
        bool isFolder;
    };
    // Existence is judged by the entry itself, the kind by what a link leads to: "dangling" exists
    // but is no folder, while "Folder Link" is a folder through its target.
    const Case cases[] = {
        {"Folder", true, true},
        {"FOLDER\\FILE.TXT", true, false},
        {"folder\\", true, true},
        {"dangling", true, false},
        {"Folder Link", true, true},
        {"missing", false, false},
        {"Folder/File.txt/below", false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PathExists(temp.u16(row.name)), row.exists);
        EXPECT_EQ(IsFolder(temp.u16(row.name)), row.isFolder);
    }
    EXPECT_FALSE(PathExists(u""));
    EXPECT_FALSE(IsFolder(u""));
}

TEST(PlatformCreateFolderTest, CreatesOneFolderOrAcceptsAnExistingOne) {
    TempFolder temp;
    temp.Write("file", "");
    temp.MakeFolder("Existing");

    EXPECT_TRUE(CreateFolder(temp.u16("new")));
    EXPECT_TRUE(fs::is_directory(temp.path() / "new"));
    EXPECT_TRUE(CreateFolder(temp.u16("Existing")));
    EXPECT_TRUE(CreateFolder(temp.u16("EXISTING")));  // found whatever its case
    // A file in the way is a failure, unlike a folder that is already there.
    EXPECT_FALSE(CreateFolder(temp.u16("file")));
    // Only the last part is created. A missing parent makes the call fail and isn't created on the
    // way.
    EXPECT_FALSE(CreateFolder(temp.u16("missing/child")));
    EXPECT_FALSE(fs::exists(temp.path() / "missing"));
    EXPECT_FALSE(CreateFolder(u""));
    // Shows that "EXISTING" was taken for the folder "Existing" and didn't add a second one.
    EXPECT_EQ(test::NamesIn(temp.path()), (std::vector<std::string>{"Existing", "file", "new"}));
}

TEST(PlatformCreateFolderTest, GivesANewFolderTheUmaskedMode) {
    TempFolder temp;
    const test::ScopedUmask mask(027);
    ASSERT_TRUE(CreateFolder(temp.u16("private")));
    // 0777 & ~0027 = 0750: the group loses writing and others lose all access.
    EXPECT_EQ(test::ModeOf(temp.path() / "private"), 0750u);
}

TEST(PlatformListFolderTest, ListsEntriesWithTheirKind) {
    TempFolder temp;
    temp.Write("a.ini", "");
    temp.Write("Sub/inner.ini", "");
    temp.Write(".hidden", "");
    fs::create_directory_symlink(temp.path() / "Sub", temp.path() / "link to sub");
    fs::create_symlink(temp.path() / "a.ini", temp.path() / "link to file");
    fs::create_symlink(temp.path() / "nowhere", temp.path() / "dangling");

    // A listed entry in UTF-8, which can be compared whole. Sorting goes by name alone, which is
    // enough because names within a folder are unique.
    struct Listed {
        std::string name;
        std::string fullPath;
        bool isFolder;
        bool operator==(const Listed&) const = default;
        bool operator<(const Listed& other) const { return name < other.name; }
    };
    const std::string base = temp.path().native();
    // Kept in byte order of the names ('.' before 'S' before 'a'), because the listing is sorted
    // that way before the two are compared. A new row has to go in its sorted place.
    const std::vector<Listed> expected = {
        {".hidden", base + "/.hidden", false},
        {"Sub", base + "/Sub", true},
        {"a.ini", base + "/a.ini", false},
        {"dangling", base + "/dangling", false},
        {"link to file", base + "/link to file", false},
        {"link to sub", base + "/link to sub", true},
    };
    // The folder as given, with or without a final separator of either kind.
    for (const std::u16string& folder : {temp.u16(), temp.u16() + u"/", temp.u16() + u"\\"}) {
        SCOPED_TRACE(U8(folder));
        std::vector<Listed> listed;
        for (const FolderEntry& entry : ListFolder(folder)) {
            listed.push_back({U8(entry.name), U8(entry.fullPath), entry.isFolder});
        }
        std::sort(listed.begin(), listed.end());
        // Full paths start with the folder exactly as given, so a final backslash stays in them.
        // It sits at index base.size() and is swapped for "/" here, so that one expected table
        // serves all three spellings.
        if (folder.back() == u'\\') {
            for (Listed& entry : listed) entry.fullPath.replace(base.size(), 1, "/");
        }
        EXPECT_EQ(listed, expected);
    }
}

TEST(PlatformListFolderTest, FindsTheFolderWhateverItsCase) {
    TempFolder temp;
    temp.Write("Templates/one.ini", "");
    const std::vector<FolderEntry> entries = ListFolder(temp.u16() + u"\\TEMPLATES");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u"one.ini");
    // The name comes from the disk, but the folder part keeps the caller's spelling: TEMPLATES
    // isn't corrected to Templates, and "/" is added only before the entry.
    EXPECT_EQ(entries[0].fullPath, temp.u16() + u"\\TEMPLATES/one.ini");
}

TEST(PlatformListFolderTest, IsEmptyForWhatIsNoReadableFolder) {
    TempFolder temp;
    temp.Write("file.ini", "");
    temp.MakeFolder("empty");
    // An empty list stands for an empty folder as well as for one that is missing or is a file, so
    // the result alone doesn't tell these apart.
    EXPECT_TRUE(ListFolder(temp.u16("empty")).empty());
    EXPECT_TRUE(ListFolder(temp.u16("missing")).empty());
    EXPECT_TRUE(ListFolder(temp.u16("file.ini")).empty());
    EXPECT_TRUE(ListFolder(u"").empty());
}

}  // namespace
}  // namespace rendalix::platform
