// Paths in the extended-length form, built by the Win32 platform layer itself:
// every name reaches the file of that name, whatever Windows' old rules make
// of names like "NUL" or "dot.rtf.".
#include "platform/win32/win32_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_system.h"
#include "support/one_shot_files.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

using testing::TempFolder;
using testing::U16;
using testing::U8;
using win32::CurrentFolders;
using win32::ExtendedLengthPath;

std::string Narrow(const std::wstring& text) {
    return U8(std::u16string(text.begin(), text.end()));
}

struct PathCase {
    std::u16string given;
    std::wstring expected;
};

// The current folder is C:\work\dir; drive D's is D:\other, and E has none.
const CurrentFolders kOnDriveC{L"C:\\work\\dir", [](wchar_t drive) -> std::wstring {
                                   return drive == L'D' ? L"D:\\other" : L"";
                               }};

TEST(Win32PathTest, BuildsTheExtendedFormOfEveryKindOfPath) {
    const std::vector<PathCase> cases = {
        // Relative, with "/" and "\", "." and "..", doubled separators.
        {u"a.rtf", L"\\\\?\\C:\\work\\dir\\a.rtf"},
        {u"sub/a.rtf", L"\\\\?\\C:\\work\\dir\\sub\\a.rtf"},
        {u"./sub//./a.rtf", L"\\\\?\\C:\\work\\dir\\sub\\a.rtf"},
        {u"sub\\..\\a.rtf", L"\\\\?\\C:\\work\\dir\\a.rtf"},
        {u"..", L"\\\\?\\C:\\work"},
        {u"sub\\", L"\\\\?\\C:\\work\\dir\\sub\\"},
        // Above the root is the root.
        {u"..\\..\\..\\..\\a.rtf", L"\\\\?\\C:\\a.rtf"},
        {u"C:\\..\\a.rtf", L"\\\\?\\C:\\a.rtf"},
        // Drive-relative: the drive's own current folder, or its root.
        {u"C:a.rtf", L"\\\\?\\C:\\work\\dir\\a.rtf"},
        {u"c:..\\a.rtf", L"\\\\?\\C:\\work\\a.rtf"},
        {u"D:a.rtf", L"\\\\?\\D:\\other\\a.rtf"},
        {u"d:", L"\\\\?\\D:\\other"},
        {u"E:a.rtf", L"\\\\?\\E:\\a.rtf"},
        // Rooted without a drive: the current drive's root.
        {u"\\a.rtf", L"\\\\?\\C:\\a.rtf"},
        {u"/x/../a.rtf", L"\\\\?\\C:\\a.rtf"},
        // Absolute.
        {u"C:\\", L"\\\\?\\C:\\"},
        {u"C:/Templates/a.rtf", L"\\\\?\\C:\\Templates\\a.rtf"},
        {u"C:\\Templates\\", L"\\\\?\\C:\\Templates\\"},
        // Network shares; the share itself is never climbed out of.
        {u"\\\\server\\share\\a\\..\\b.rtf", L"\\\\?\\UNC\\server\\share\\b.rtf"},
        {u"//server/share/x.rtf", L"\\\\?\\UNC\\server\\share\\x.rtf"},
        {u"\\\\server\\share\\..\\..\\x.rtf", L"\\\\?\\UNC\\server\\share\\x.rtf"},
        {u"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
        {u"\\\\server", L""},
        {u"\\\\server\\", L""},
        {u"\\\\\\share", L""},
        // Names Windows' old rules take for devices are files here.
        {u"con.rtf", L"\\\\?\\C:\\work\\dir\\con.rtf"},
        {u"nul.rtf", L"\\\\?\\C:\\work\\dir\\nul.rtf"},
        {u"COM1.rtf", L"\\\\?\\C:\\work\\dir\\COM1.rtf"},
        {u"aux.rtf", L"\\\\?\\C:\\work\\dir\\aux.rtf"},
        {u"CON.ini", L"\\\\?\\C:\\work\\dir\\CON.ini"},
        {u"NUL", L"\\\\?\\C:\\work\\dir\\NUL"},
        {u"sub\\AUX.txt", L"\\\\?\\C:\\work\\dir\\sub\\AUX.txt"},
        {u"C:\\lib\\LPT1", L"\\\\?\\C:\\lib\\LPT1"},
        // Trailing dots and blanks stay.
        {u"dot.rtf.", L"\\\\?\\C:\\work\\dir\\dot.rtf."},
        {u"sp.rtf ", L"\\\\?\\C:\\work\\dir\\sp.rtf "},
        {u"folder.\\x.rtf", L"\\\\?\\C:\\work\\dir\\folder.\\x.rtf"},
        {u"...", L"\\\\?\\C:\\work\\dir\\..."},
        // Already in the extended form: as written. The "\\.\" form is
        // resolved; devices give nothing.
        {u"\\\\?\\C:\\a\\..\\NUL", L"\\\\?\\C:\\a\\..\\NUL"},
        {u"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {u"\\\\.\\C:\\a\\..\\b.rtf", L"\\\\?\\C:\\b.rtf"},
        {u"\\\\?\\NUL", L""},
        {u"\\\\.\\NUL", L""},
        {u"\\\\.\\pipe\\x", L""},
        {u"\\\\?\\GLOBALROOT\\Device\\Null", L""},
        {u"", L""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(Narrow(ExtendedLengthPath(c.given, kOnDriveC)), Narrow(c.expected))
            << U8(c.given);
    }
}

TEST(Win32PathTest, CurrentFoldersOnAShareOrInTheExtendedForm) {
    const CurrentFolders onShare{L"\\\\server\\share\\dir", nullptr};
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"a.rtf", onShare)),
              Narrow(L"\\\\?\\UNC\\server\\share\\dir\\a.rtf"));
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"\\a.rtf", onShare)),
              Narrow(L"\\\\?\\UNC\\server\\share\\a.rtf"));
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"..\\..\\a.rtf", onShare)),
              Narrow(L"\\\\?\\UNC\\server\\share\\a.rtf"));
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"C:a.rtf", onShare)), Narrow(L"\\\\?\\C:\\a.rtf"));

    const CurrentFolders extended{L"\\\\?\\C:\\deep", nullptr};
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"..\\a.rtf", extended)), Narrow(L"\\\\?\\C:\\a.rtf"));
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"c:a.rtf", extended)), Narrow(L"\\\\?\\C:\\deep\\a.rtf"));

    // No current folder: nothing relative can be reached.
    const CurrentFolders none{L"", nullptr};
    EXPECT_EQ(ExtendedLengthPath(u"a.rtf", none), L"");
    EXPECT_EQ(ExtendedLengthPath(u"\\a.rtf", none), L"");
}

TEST(Win32PathTest, LongPathsAreNeverCut) {
    const std::wstring part(200, L'x');
    std::u16string given;
    std::wstring expected = L"\\\\?\\C:\\work\\dir";
    for (int level = 0; level < 5; ++level) {
        given += std::u16string(part.begin(), part.end()) + u"\\";
        expected += L"\\" + part;
    }
    given += u"..\\NUL.rtf";
    expected.erase(expected.rfind(L'\\'));
    expected += L"\\NUL.rtf";
    EXPECT_EQ(ExtendedLengthPath(given, kOnDriveC), expected);

    const CurrentFolders longCurrent{expected.substr(4), nullptr};
    EXPECT_EQ(ExtendedLengthPath(u"a", longCurrent), expected + L"\\a");
}

// The process's own current folders: a relative path is the same file as its
// absolute form, and another drive's current folder is the one Windows keeps.
TEST(Win32PathTest, TakesTheProcessCurrentFolders) {
    TempFolder temp;
    const std::wstring before = win32::ProcessCurrentFolders().process;
    ASSERT_TRUE(SetCurrentDirectoryW(temp.path().c_str()));
    const std::wstring relative = ExtendedLengthPath(u"sub\\..\\con.rtf");
    const std::wstring absolute = ExtendedLengthPath(temp.u16("con.rtf"));
    SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(Narrow(relative), Narrow(absolute));
    EXPECT_EQ(Narrow(absolute), Narrow(L"\\\\?\\" + temp.path().wstring() + L"\\con.rtf"));

    const wchar_t other[] = {L'=', L'Q', L':', L'\0'};
    ASSERT_TRUE(SetEnvironmentVariableW(other, L"Q:\\kept"));
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"q:a.rtf")), Narrow(L"\\\\?\\Q:\\kept\\a.rtf"));
    SetEnvironmentVariableW(other, nullptr);
    EXPECT_EQ(Narrow(ExtendedLengthPath(u"q:a.rtf")), Narrow(L"\\\\?\\q:\\a.rtf"));
}

// The names of files that come from Linux servers and archives, written,
// read, listed, copied and found through the platform layer.
TEST(Win32PathTest, FilesNamedLikeDevicesOrWithTrailingDotsAreFiles) {
    TempFolder temp;
    const std::vector<std::string> names = {"con.rtf",  "nul.rtf", "COM1.rtf", "aux.rtf",
                                            "CON.ini",  "NUL",     "AUX.txt",  "LPT1",
                                            "dot.rtf.", "sp.rtf "};
    ASSERT_TRUE(CreateFolder(temp.u16("lib")));
    ASSERT_TRUE(CreateFolder(temp.u16("copy")));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::u16string path = temp.u16("lib") + u"\\" + U16(name);
        EXPECT_FALSE(PathExists(path));
        ASSERT_TRUE(WriteFileWhole(path, "bytes of " + name));
        EXPECT_TRUE(PathExists(path));
        EXPECT_FALSE(IsFolder(path));
        std::string bytes;
        EXPECT_EQ(ReadRegularFile(path, bytes), ReadStatus::Ok);
        EXPECT_EQ(bytes, "bytes of " + name);
        const std::u16string copy = temp.u16("copy") + u"\\" + U16(name);
        EXPECT_TRUE(CopyFileIfAbsent(path, copy));
        EXPECT_EQ(ReadRegularFile(copy, bytes), ReadStatus::Ok);
        EXPECT_EQ(bytes, "bytes of " + name);
    }
    std::vector<std::string> listed;
    for (const FolderEntry& entry : ListFolder(temp.u16("lib"))) listed.push_back(U8(entry.name));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // "dot.rtf." and "sp.rtf " are not "dot.rtf" and "sp.rtf".
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(temp.u16("lib") + u"\\dot.rtf", bytes), ReadStatus::NotOpened);
    EXPECT_EQ(ReadRegularFile(temp.u16("lib") + u"\\sp.rtf", bytes), ReadStatus::NotOpened);
}

}  // namespace
}  // namespace rendalix::platform
