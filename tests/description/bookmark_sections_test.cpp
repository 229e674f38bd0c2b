// Which sections describe bookmarks, and how they join the picture bookmarks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "description/description_file.h"
#include "support/temp_folder.h"

namespace rendalix::description {
namespace {

struct NameCase {
    std::u16string name;
    bool general;
    bool bookmark;
};

TEST(SectionNames, GeneralAndBookmarkSectionRules) {
    // General names must match as a whole, so "General " with its blank and "Generals" are
    // bookmarks. For pictures the bare beginning "Picture" in exactly this case is enough to rule
    // a bookmark out, whatever follows: "PictureA" is neither kind, while "picture7" and "Pictur"
    // are bookmarks. Even the empty name counts as a bookmark.
    const NameCase cases[] = {
        {u"General", true, false},     {u"general", true, false},     {u"GENERAL", true, false},
        {u"FileNames", true, false},   {u"FILENAMES", true, false},   {u"StaticFiles", true, false},
        {u"staticfiles", true, false}, {u"General ", false, true},    {u"Generals", false, true},
        {u"Gen", false, true},         {u"\u00C9tat", false, true},   {u"Picture", false, false},
        {u"Picture7", false, false},   {u"Picture100", false, false}, {u"Pictures", false, false},
        {u"PictureA", false, false},   {u"picture7", false, true},    {u"PICTURE7", false, true},
        {u"Pictur", false, true},      {u"Logo", false, true},        {u"", false, true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::U8(c.name));
        EXPECT_EQ(IsGeneralSectionName(c.name), c.general);
        EXPECT_EQ(IsBookmarkSectionName(c.name), c.bookmark);
    }
}

TEST(SectionNames, GeneralNamesIgnoreOnlyAsciiCase) {
    // U+0130 and U+0131 are no case forms of "i" for this comparison.
    EXPECT_FALSE(IsGeneralSectionName(u"F\u0130LENAMES"));
    // Unicode's upper case of U+0131 is a plain "I", so a comparison that used the full case
    // tables would take this for FileNames.
    EXPECT_FALSE(IsGeneralSectionName(u"f\u0131lenames"));
}

struct GatherCase {
    const char* name;
    std::u16string text;
    BookmarkSectionMap expected;
};

TEST(AddBookmarkSections, GathersEveryBookmarkSectionWithLines) {
    // Lines are expected with the blanks at their ends and around "=" gone, so " x = 1 " becomes
    // "x=1", and a line without a key, such as "y", counts too. A section left with no lines makes
    // no entry at all.
    const GatherCase cases[] = {
        {"a bookmark section keyed by its name as written",
         u"[Logo Area]\n x = 1 \ny\n",
         {{u"Logo Area", {u"x=1", u"y"}}}},
        {"general sections of any case are not gathered",
         u"[general]\na=1\n[FILENAMES]\nb=2\n[StaticFiles]\nc\n[Bm]\nd=4\n",
         {{u"Bm", {u"d=4"}}}},
        {"picture7 is gathered, Picture7 and its kin are not",
         u"[picture7]\na=1\n[Picture7]\nb=2\n[Picture100]\nc=3\n[Pictures]\nd=4\n[Picture]\ne=5\n",
         {{u"picture7", {u"a=1"}}}},
        {"an empty or all-blank section is not gathered",
         u"[Empty]\n[Blank]\n  \n\t\n[Bm]\na=1\n",
         {{u"Bm", {u"a=1"}}}},
        {"a section holding only comments is not gathered", u"[Note]\n; nothing\n", {}},
        {"the first of duplicate sections gives the lines",
         u"[Bm]\na=1\n[Bm]\nb=2\n",
         {{u"Bm", {u"a=1"}}}},
        // Both spellings are keys of their own, and the lines of a name are
        // those of its first section whatever its case.
        {"differently spelled duplicates share the first section's lines",
         u"[Bm]\na=1\n[BM]\nb=2\n",
         {{u"BM", {u"a=1"}}, {u"Bm", {u"a=1"}}}},
        {"nothing but general and picture sections",
         u"[General]\na=1\n[Picture0]\nBookmark=P\n",
         {}},
        {"empty file", u"", {}},
    };
    for (const GatherCase& c : cases) {
        SCOPED_TRACE(c.name);
        BookmarkSectionMap map;
        const DescriptionFile description = DescriptionFile::FromText(c.text);
        AddBookmarkSections(map, description);
        EXPECT_EQ(map, c.expected);
    }
}

TEST(AddBookmarkSections, NeverReplacesAnEntryAlreadyInTheMap) {
    // Bm is in the map and in the description, so its old line must survive, while Other shows
    // that new names are still added.
    BookmarkSectionMap map = {{u"Bm", {u"kept"}}};
    const DescriptionFile description = DescriptionFile::FromText(u"[Bm]\nnew=1\n[Other]\nb=2\n");
    AddBookmarkSections(map, description);
    EXPECT_EQ(map, (BookmarkSectionMap{{u"Bm", {u"kept"}}, {u"Other", {u"b=2"}}}));
}

// The whole reading of one template: pictures first, then bookmark sections.
TEST(AddBookmarkSections, JoinsThePictureBookmarksOfTheAnalysis) {
    // Two names collide here on purpose. [Logo] is a bookmark section and also the Bookmark of
    // Picture0. [picture3] is found as a picture, because that search ignores case, and is a
    // bookmark section as well, because the rule for those names heeds case.
    const DescriptionFile description = DescriptionFile::FromText(
        u"[General]\nReportType=PolishRTF\n"
        u"[Logo]\nfrom=section\n"
        u"[Picture0]\nBookmark=Logo\nfrom=picture\n"
        u"[picture3]\nBookmark=Chart\n"
        u"[Table]\nrows=3\n");
    BookmarkSectionMap map;
    GeneralPropertiesText properties;

    // This step empties the map, so it has to come first; run second, it would throw away the
    // entries of the bookmark sections.
    AnalyseDescription(map, description, properties);
    AddBookmarkSections(map, description);

    EXPECT_EQ(properties.Joined(), u"[ReportType=PolishRTF;Pictures=Logo,Chart,]");
    // Logo has the picture's lines, since its entry was there before [Logo] was met. The lines of
    // [picture3] appear twice, under its Bookmark, Chart, and under its own name.
    const BookmarkSectionMap expected = {
        {u"Chart", {u"Bookmark=Chart"}},
        {u"Logo", {u"Bookmark=Logo", u"from=picture"}},
        {u"Table", {u"rows=3"}},
        {u"picture3", {u"Bookmark=Chart"}},
    };
    EXPECT_EQ(map, expected);
}

// The run's one call: the same as the two, whatever the map held before
// (more entries, fewer, longer or shorter lines, a key met again).
TEST(AnalyseDescriptionAndBookmarks, GivesWhatTheTwoStepsGiveOnAMapInUse) {
    const DescriptionFile first = DescriptionFile::FromText(
        u"[Picture0]\nBookmark=Logo\nfrom=picture\nwidth=20\n"
        u"[Table]\nrows=3\ncolumns=4\n[Notes]\na long line of notes=1\n[Extra]\nx=1\n");
    // Against the first description, Table has fewer but longer lines, Notes and Extra are gone,
    // New is added, and Logo comes from another picture number with one line in place of three.
    const DescriptionFile second = DescriptionFile::FromText(
        u"[General]\nTitle=Second\n[Logo]\nfrom=section\n[Picture1]\nBookmark=Logo\n"
        u"[Table]\nrows=30 and many more rows than before\n[New]\nn=1\nm=2\nk=3\n");
    // Each round computes the expected result with the two separate steps, then makes the single
    // call on a map and text that have already been through both descriptions. The middle round
    // thus analyses the second description twice in a row, and the others go back from the second
    // to the first.
    for (const DescriptionFile* description : {&first, &second, &first}) {
        // Both maps begin with an entry that neither description has, so it must be gone from the
        // results.
        BookmarkSectionMap expected = {{u"stale", {u"left over"}}};
        GeneralPropertiesText expectedProperties;
        AnalyseDescription(expected, *description, expectedProperties);
        AddBookmarkSections(expected, *description);

        BookmarkSectionMap map = {{u"stale", {u"left over"}}};
        GeneralPropertiesText properties;
        // These passes only put the map and text into use; what they leave behind must not show in
        // the call that is checked.
        for (const DescriptionFile* earlier : {&first, &second}) {
            AnalyseDescriptionAndBookmarks(map, *earlier, properties);
        }
        AnalyseDescriptionAndBookmarks(map, *description, properties);
        EXPECT_EQ(map, expected);
        EXPECT_EQ(properties.Joined(), expectedProperties.Joined());
    }
}

}  // namespace
}  // namespace rendalix::description
