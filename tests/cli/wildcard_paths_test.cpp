// The wildcard patterns of rendalix-convert.exe's PATH arguments.
#include "cli/wildcard_paths.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

TEST(WildcardPatternTest, StarIsAnyRunAndQuestionMarkOneCharacter) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // Each row holds for the whole name, not a part of it. In "abcbc" against "a*bc" the star has
    // to take "bc" so that the pattern's own "bc" meets the end; stopping at the first "bc" would
    // leave two characters over. In "a1b2c3" the stars take "1" and "2", and the question mark
    // takes "3".
    const Case cases[] = {
        {u"a.ini", u"*", true},
        {u"a.ini", u"*.ini", true},
        {u"a.ini.bak", u"*.ini", false},
        {u".ini", u"*.ini", true},
        {u"Report.INI", u"r*.ini", true},
        {u"ab.ini", u"?.ini", false},
        {u"a.ini", u"?.ini", true},
        {u"a.ini", u"a.ini?", false},
        {u"abcbc", u"a*bc", true},
        {u"abcbd", u"a*bc", false},
        {u"a1b2c3", u"a*b*c?", true},
        {u"abc", u"a**c", true},
        {u"Ąb.ini", u"?b.ini", true},
        {u"ąb.ini", u"Ą*", false},  // only A to Z match in either case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name) + " ~ " + U8(c.pattern));
        EXPECT_EQ(cli::MatchesWildcardPattern(c.name, c.pattern), c.matches);
    }
}

TEST(WildcardPathsTest, OnlyTheLastPartIsExpanded) {
    const TempFolder temp;
    temp.Write("lib/b.ini", "");
    temp.Write("lib/A.ini", "");
    // The files were written b first, so the expected order shows that the names come back sorted,
    // not in order of creation. The second argument has its star in the folder part and stays as
    // typed, after the names from the first.
    EXPECT_EQ(cli::ExpandWildcardPaths({temp.u16("lib/*"), temp.u16("l*b/c.ini")}),
              (std::vector<std::u16string>{temp.u16("lib/A.ini"), temp.u16("lib/b.ini"),
                                           temp.u16("l*b/c.ini")}));
    // Taking "l*" as a folder pattern would find lib and its two files here, so the unchanged
    // argument proves that folders aren't searched.
    EXPECT_EQ(cli::ExpandWildcardPaths({temp.u16("l*/*.ini")}),
              std::vector<std::u16string>{temp.u16("l*/*.ini")});
}

#ifdef _WIN32
// The process's current folder, set for a test's time.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::u16string& folder) {
        wchar_t former[MAX_PATH];
        const DWORD length = GetCurrentDirectoryW(MAX_PATH, former);
        former_.assign(former, length);
        set_ = SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()));
    }
    ~CurrentFolder() { SetCurrentDirectoryW(former_.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    // A constructor can't return a failure, so a test has to check this before it relies on
    // relative paths.
    bool set() const { return set_; }

  private:
    std::wstring former_;
    bool set_ = false;
};

// "C:*.ini" lists the current folder of drive C:, and the names keep the
// drive-relative form they were asked in; "C:lib\*.ini" a folder below it.
TEST(WildcardPathsTest, DriveRelativePatterns) {
    const TempFolder temp;
    temp.Write("b.ini", "");
    temp.Write("A.ini", "");
    temp.Write("c.txt", "");
    temp.Write("lib/d.ini", "");
    // Declared after temp and so destroyed before it: the process leaves the folder first, as
    // Windows won't remove a folder that is a process's current one.
    const CurrentFolder current(temp.u16());
    ASSERT_TRUE(current.set());
    const std::u16string drive = temp.u16().substr(0, 2);
    ASSERT_EQ(drive[1], u':') << U8(temp.u16());

    EXPECT_EQ(cli::ExpandWildcardPaths({drive + u"*.ini"}),
              (std::vector<std::u16string>{drive + u"A.ini", drive + u"b.ini"}));
    // The pattern's ".INI" finds "d.ini", and the name comes back in the letter case it has on
    // disk.
    EXPECT_EQ(cli::ExpandWildcardPaths({drive + u"lib\\?.INI"}),
              std::vector<std::u16string>{drive + u"lib\\d.ini"});
    // With no match the pattern itself is returned, not an empty list.
    EXPECT_EQ(cli::ExpandWildcardPaths({drive + u"x*.ini"}),
              std::vector<std::u16string>{drive + u"x*.ini"});
}

// In "\\?\C:\...\*.ini" the "?" of the prefix is no wildcard: only the last
// part is expanded, and the names keep the prefix.
TEST(WildcardPathsTest, ExtendedLengthPatterns) {
    const TempFolder temp;
    temp.Write("lib/b.ini", "");
    temp.Write("lib/A.ini", "");
    temp.Write("lib/c.txt", "");
    const std::u16string lib = u"\\\\?\\" + temp.u16("lib") + u"\\";

    EXPECT_EQ(cli::ExpandWildcardPaths({lib + u"*.ini"}),
              (std::vector<std::u16string>{lib + u"A.ini", lib + u"b.ini"}));
    EXPECT_EQ(cli::ExpandWildcardPaths({lib + u"?.txt"}),
              std::vector<std::u16string>{lib + u"c.txt"});
    // Without a wildcard the argument isn't looked up: it keeps its small "a" although the file is
    // "A.ini".
    EXPECT_EQ(cli::ExpandWildcardPaths({lib + u"a.ini"}),
              std::vector<std::u16string>{lib + u"a.ini"});
    EXPECT_EQ(cli::ExpandWildcardPaths({lib + u"x?.ini"}),
              std::vector<std::u16string>{lib + u"x?.ini"});
}
#endif

}  // namespace
}  // namespace rendalix::testing
