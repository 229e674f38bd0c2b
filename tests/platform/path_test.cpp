/*
 * Checks splitting and joining of paths on plain strings, with no files set up. One table of paths
 * and their parts drives both the split test and the round trip, so a new row is tested in both
 * directions. The join test has its own rows for parts that a split doesn't yield, such as a
 * directory without its final separator or an extension without its dot.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

using testing::U16;
using testing::U8;

// A path and its expected parts. The drive keeps its colon, the directory its final separator and
// the extension its dot, so the four parts written one after another give the path again.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* fileName;
    const char* extension;
};

// Only a dot after the last separator starts an extension, so "a.b\c" has none, and of several
// dots the last one counts. A name that starts with its only dot is all extension. A drive is one
// character before a colon, not necessarily a letter: "1:x" has one, ":x" has not. Server and
// share names belong to the directory.
constexpr SplitCase kSplitCases[] = {
    {"", "", "", "", ""},
    {"C:\\Templates\\Report.rtf", "C:", "\\Templates\\", "Report", ".rtf"},
    {"C:f.txt", "C:", "", "f", ".txt"},
    {"C:", "C:", "", "", ""},
    {"\\\\srv\\share\\f.txt", "", "\\\\srv\\share\\", "f", ".txt"},
    {"//srv/share/f.txt", "", "//srv/share/", "f", ".txt"},
    {"a.b\\c", "", "a.b\\", "c", ""},
    {"dir/", "", "dir/", "", ""},
    {".profile", "", "", "", ".profile"},
    {"home/.profile", "", "home/", "", ".profile"},
    {"archive.tar.gz", "", "", "archive.tar", ".gz"},
    {"name.", "", "", "name", "."},
    {"my.folder/sub.dir\\file", "", "my.folder/sub.dir\\", "file", ""},
    {"a\\b/c\\d.e", "", "a\\b/c\\", "d", ".e"},
    {"/usr/share/doc.HTM", "", "/usr/share/", "doc", ".HTM"},
    {"REPORT\\..\\X.RTF", "", "REPORT\\..\\", "X", ".RTF"},
    {"plain", "", "", "plain", ""},
    {"1:x", "1:", "", "x", ""},
    {"x:", "x:", "", "", ""},
    {":x", "", "", ":x", ""},
};

TEST(PlatformSplitPathTest, SplitsAsAWindowsPathSplit) {
    for (const SplitCase& row : kSplitCases) {
        SCOPED_TRACE(row.path);
        const PathParts parts = SplitPath(U16(row.path));
        EXPECT_EQ(U8(parts.drive), row.drive);
        EXPECT_EQ(U8(parts.directory), row.directory);
        EXPECT_EQ(U8(parts.fileName), row.fileName);
        EXPECT_EQ(U8(parts.extension), row.extension);
    }
}

TEST(PlatformSplitPathTest, HasNoLengthLimit) {
    // Each part alone is longer than the 260 characters of the classic Windows MAX_PATH, so a
    // fixed buffer of that size would cut it.
    const std::u16string longFolder(1000, u'd');
    const std::u16string longName(1000, u'n');
    const std::u16string longExtension(1000, u'e');
    const PathParts parts =
        SplitPath(u"C:\\" + longFolder + u"\\" + longName + u"." + longExtension);
    EXPECT_EQ(parts.drive, u"C:");
    EXPECT_EQ(parts.directory, u"\\" + longFolder + u"\\");
    EXPECT_EQ(parts.fileName, longName);
    EXPECT_EQ(parts.extension, u"." + longExtension);
}

TEST(PlatformSplitPathTest, JoiningTheSplitPartsGivesThePathBack) {
    for (const SplitCase& row : kSplitCases) {
        SCOPED_TRACE(row.path);
        // Holds because split parts already carry their separator and dot, which leaves the join
        // nothing to add.
        EXPECT_EQ(U8(MakePath(SplitPath(U16(row.path)))), row.path);
    }
}

TEST(PlatformMakePathTest, JoinsAsAWindowsPathJoin) {
    struct Case {
        PathParts parts;
        std::string expected;
    };
    // The separator a join adds is the native one.
    const std::string sep(1, static_cast<char>(kPathSeparator));
    // A join adds a separator after a directory that lacks one, even with no file name to follow,
    // and a dot before an extension that lacks one. An extension of just "." gets no second dot.
    // An empty directory adds nothing, so "D:" and "f" give the drive-relative "D:f".
    const Case cases[] = {
        {{u"", u"", u"", u""}, ""},
        {{u"C:", u"\\dir\\", u"file", u".txt"}, "C:\\dir\\file.txt"},
        {{u"C:", u"\\dir", u"file", u"txt"}, "C:\\dir" + sep + "file.txt"},
        {{u"", u"a/b", u"c", u""}, "a/b" + sep + "c"},
        {{u"", u"a/b/", u"", u".ext"}, "a/b/.ext"},
        {{u"", u"", u"name", u"."}, "name."},
        {{u"", u"", u"name", u"rtf"}, "name.rtf"},
        {{u"D:", u"", u"f", u""}, "D:f"},
        // Two directories put together keep the separators they meet with.
        {{u"C:",
          u"\\base\\"
          u"\\rooted\\",
          u"f", u".rtf"},
         "C:\\base\\\\rooted\\f.rtf"},
        {{u"", u"dir", u"", u""}, "dir" + sep},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(U8(MakePath(row.parts)), row.expected);
    }
}

TEST(PlatformPathSeparatorTest, BothSlashesSeparate) {
    EXPECT_TRUE(IsPathSeparator(u'\\'));
    EXPECT_TRUE(IsPathSeparator(u'/'));
    EXPECT_FALSE(IsPathSeparator(u':'));
    EXPECT_FALSE(IsPathSeparator(u'\u2215'));  // division slash

    // The result is an index: in "a\b/c" the last separator is at 3, whichever of the two kinds it
    // is.
    EXPECT_EQ(FindLastSeparator(u"a\\b/c"), 3u);
    EXPECT_EQ(FindLastSeparator(u"a/b\\c"), 3u);
    // Without a separator the result is npos, not 0, so it has to be checked before it is used as
    // a position.
    EXPECT_EQ(FindLastSeparator(u"abc"), std::u16string_view::npos);
    EXPECT_EQ(FindLastSeparator(u""), std::u16string_view::npos);

    EXPECT_EQ(WithForwardSlashes(u"\\\\srv\\share/x\\"), u"//srv/share/x/");
}

}  // namespace
}  // namespace rendalix::platform
