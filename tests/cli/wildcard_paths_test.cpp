// The wildcard patterns of rendalix-convert.exe's PATH arguments.
#include "cli/wildcard_paths.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

TEST(WildcardPatternTest, StarIsAnyRunAndQuestionMarkOneCharacter) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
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
    EXPECT_EQ(cli::ExpandWildcardPaths({temp.u16("lib/*"), temp.u16("l*b/c.ini")}),
              (std::vector<std::u16string>{temp.u16("lib/A.ini"), temp.u16("lib/b.ini"),
                                           temp.u16("l*b/c.ini")}));
    EXPECT_EQ(cli::ExpandWildcardPaths({temp.u16("l*/*.ini")}),
              std::vector<std::u16string>{temp.u16("l*/*.ini")});
}

}  // namespace
}  // namespace rendalix::testing
