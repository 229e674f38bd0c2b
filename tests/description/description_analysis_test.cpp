// The general properties text and the picture bookmarks of a description.
#include "description/description_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description/description_file.h"

namespace rendalix::description {
namespace {

// One description text with the whole properties text and the whole map it must give. The map has
// picture entries only, as bookmark sections are joined in a separate step.
struct AnalysisCase {
    const char* name;
    std::u16string text;
    std::u16string expectedProperties;
    BookmarkSectionMap expectedMap;
};

TEST(AnalyseDescription, ComposesTheGeneralPropertiesTextAndPictureMap) {
    // The text is one pair of brackets. Each line of General and then of FileNames ends with ";",
    // the StaticFiles lines are joined by "," and closed by ";", and the picture names come last
    // without a ";". Every picture found puts a comma after its name except number 99: Picture0
    // with Bookmark P gives "P,", Picture99 gives "P". So Picture4 without a Bookmark still gives
    // ",", while Picture99 without one leaves the list empty. Where two pictures share a Bookmark,
    // the lower number is entered first and the later one doesn't replace it.
    const AnalysisCase cases[] = {
        {"empty file", u"", u"[]", {}},
        {"sections without lines",
         u"[General]\n[FileNames]\n\n[StaticFiles]\n  \n[Picture0]\n",
         u"[]",
         {}},
        {"only General", u"[General]\na=1\nb=2\n", u"[a=1;b=2;]", {}},
        {"only FileNames", u"[FileNames]\nTemplateRTF = std.rtf\n", u"[TemplateRTF=std.rtf;]", {}},
        {"only StaticFiles with one line", u"[StaticFiles]\nx.bmp\n", u"[StaticFiles=x.bmp;]", {}},
        {"StaticFiles lines are used whole",
         u"[StaticFiles]\nFile1 = logo.bmp\nb.bmp\n",
         u"[StaticFiles=File1=logo.bmp,b.bmp;]",
         {}},
        {"only Picture0", u"[Picture0]\nBookmark=P\n", u"[Pictures=P,]", {{u"P", {u"Bookmark=P"}}}},
        {"only Picture99",
         u"[Picture99]\nBookmark=P\n",
         u"[Pictures=P]",
         {{u"P", {u"Bookmark=P"}}}},
        {"a picture without Bookmark key",
         u"[Picture4]\nWidth=20\n",
         u"[Pictures=,]",
         {{u"", {u"Width=20"}}}},
        // The list is empty text here, so no "Pictures=" is written, but the
        // section still makes its entry.
        {"only Picture99 without Bookmark key",
         u"[Picture99]\nWidth=20\n",
         u"[]",
         {{u"", {u"Width=20"}}}},
        {"two pictures with one Bookmark: both named, the lower wins",
         u"[Picture3]\nBookmark=P\nWidth=3\n[Picture1]\nBookmark=P\nWidth=1\n",
         u"[Pictures=P,P,]",
         {{u"P", {u"Bookmark=P", u"Width=1"}}}},
        {"pictures in ascending number whatever the file order",
         u"[Picture10]\nBookmark=Ten\n[Picture2]\nBookmark=Two\n[Picture0]\nBookmark=Zero\n",
         u"[Pictures=Zero,Two,Ten,]",
         {{u"Ten", {u"Bookmark=Ten"}}, {u"Two", {u"Bookmark=Two"}}, {u"Zero", {u"Bookmark=Zero"}}}},
        {"picture numbers may have gaps",
         u"[Picture0]\nBookmark=A\n[Picture5]\nBookmark=B\n",
         u"[Pictures=A,B,]",
         {{u"A", {u"Bookmark=A"}}, {u"B", {u"Bookmark=B"}}}},
        {"names that only begin with Picture are no picture sections",
         u"[Picture07]\nBookmark=A\n[Picture100]\nBookmark=B\n[Pictures]\nBookmark=C\n"
         u"[Picture]\nBookmark=D\n[PictureA]\nBookmark=E\n[Picture-1]\nBookmark=F\n",
         u"[]",
         {}},
        {"picture sections are found ignoring case",
         u"[picture3]\nBookmark=P\n",
         u"[Pictures=P,]",
         {{u"P", {u"Bookmark=P"}}}},
        {"the first of duplicate picture sections counts",
         u"[Picture0]\nBookmark=A\n[PICTURE0]\nBookmark=B\n",
         u"[Pictures=A,]",
         {{u"A", {u"Bookmark=A"}}}},
        {"a picture of blank lines only yields nothing", u"[Picture0]\n \n\t\n", u"[]", {}},
        {"a quoted Bookmark is named without quotes; its line keeps them",
         u"[Picture0]\nBookmark=\"My Pic\"\n",
         u"[Pictures=My Pic,]",
         {{u"My Pic", {u"Bookmark=\"My Pic\""}}}},
        {"bookmark keys are case-sensitive",
         u"[Picture0]\nBookmark=PIC1\n[Picture1]\nBookmark=Pic1\n",
         u"[Pictures=PIC1,Pic1,]",
         {{u"PIC1", {u"Bookmark=PIC1"}}, {u"Pic1", {u"Bookmark=Pic1"}}}},
        {"nothing is escaped",
         u"[general]\nTitle=a;b]c,[d\n[FILENAMES]\nx=y=z\n[staticfiles]\na,b;c\n"
         u"[Picture0]\nBookmark=p;q,r]\n",
         u"[Title=a;b]c,[d;x=y=z;StaticFiles=a,b;c;Pictures=p;q,r],]",
         {{u"p;q,r]", {u"Bookmark=p;q,r]"}}}},
        {"bookmark sections are not analysed", u"[Logo]\na=1\n[General]\nb=2\n", u"[b=2;]", {}},
        {"a general section of any case is read",
         u"[GENERAL]\nReportType=PolishRTF\n[filenames]\nTemplateRTF=a.rtf\n",
         u"[ReportType=PolishRTF;TemplateRTF=a.rtf;]",
         {}},
    };
    for (const AnalysisCase& c : cases) {
        SCOPED_TRACE(c.name);
        BookmarkSectionMap map;
        // Starts with other text, so a call that added to it instead of replacing it would fail in
        // every case.
        GeneralPropertiesText properties(u"old text");
        // Needs a name of its own: the properties text points into the description, so a temporary
        // would be gone before Joined() reads the pieces.
        const DescriptionFile description = DescriptionFile::FromText(c.text);
        AnalyseDescription(map, description, properties);
        EXPECT_EQ(properties.Joined(), c.expectedProperties);
        EXPECT_EQ(map, c.expectedMap);
    }
}

TEST(AnalyseDescription, FullExample) {
    // The lines end in "\r\n" here, and no "\r" may turn up in the results. Picture1 is left out,
    // and Picture2 has its Bookmark on the second line, so the key must be searched for and not
    // expected first.
    const DescriptionFile description = DescriptionFile::FromText(
        u"[General]\r\n"
        u"ReportType=PolishRTF\r\n"
        u"Title=Standard\r\n"
        u"\r\n"
        u"[FileNames]\r\n"
        u"TemplateRTF=std.rtf\r\n"
        u"\r\n"
        u"[StaticFiles]\r\n"
        u"logo.bmp\r\n"
        u"frame.bmp\r\n"
        u"\r\n"
        u"[Picture0]\r\n"
        u"Bookmark=PIC1\r\n"
        u"File=a.bmp\r\n"
        u"\r\n"
        u"[Picture2]\r\n"
        u"File=b.bmp\r\n"
        u"Bookmark=PIC2\r\n");
    BookmarkSectionMap map;
    GeneralPropertiesText properties;

    AnalyseDescription(map, description, properties);

    EXPECT_EQ(properties.Joined(),
              u"[ReportType=PolishRTF;Title=Standard;TemplateRTF=std.rtf;"
              u"StaticFiles=logo.bmp,frame.bmp;Pictures=PIC1,PIC2,]");
    // The key comes from the Bookmark line, yet that line stays among the entry's lines, and the
    // lines keep the order of the file.
    const BookmarkSectionMap expected = {
        {u"PIC1", {u"Bookmark=PIC1", u"File=a.bmp"}},
        {u"PIC2", {u"File=b.bmp", u"Bookmark=PIC2"}},
    };
    EXPECT_EQ(map, expected);
}

// A line may be as long as its file: the text's pieces are the
// description's own lines and names, never copies of them.
TEST(AnalyseDescription, TheGeneralPropertiesTextPointsIntoTheDescription) {
    const DescriptionFile description = DescriptionFile::FromText(
        u"[General]\nTitle=long\n[StaticFiles]\nlogo.bmp\n[Picture0]\nBookmark=P\n");
    BookmarkSectionMap map;
    GeneralPropertiesText properties;

    AnalyseDescription(map, description, properties);

    const std::vector<std::u16string_view>& pieces = properties.Pieces();
    // Settles first that the text is right, so a failure further down can only be about where the
    // pieces point.
    ASSERT_EQ(properties.Joined(), u"[Title=long;StaticFiles=logo.bmp;Pictures=P,]");
    // Comparing the text alone would let a copy pass, so the piece must also lie between the first
    // and last character of the given line. It is enough that one piece does, since the brackets,
    // separators and list names are pieces too.
    const auto comesFromDescription = [&](std::u16string_view piece, std::u16string_view line) {
        return std::any_of(pieces.begin(), pieces.end(), [&](std::u16string_view p) {
            return p == piece && p.data() >= line.data() &&
                   p.data() + p.size() <= line.data() + line.size();
        });
    };
    EXPECT_TRUE(comesFromDescription(u"Title=long", description.SectionLineViews(u"General")[0]));
    EXPECT_TRUE(comesFromDescription(u"logo.bmp", description.SectionLineViews(u"StaticFiles")[0]));
    // The name is just the end of its line: in "Bookmark=P" the piece is the one character at
    // offset 9.
    EXPECT_TRUE(comesFromDescription(u"P", description.SectionLineViews(u"Picture0")[0]));
}

TEST(AnalyseDescription, EmptiesTheMapOfThePreviousTemplateFirst) {
    // "Old" must vanish. "P" is also the Bookmark of the next description, and since an entry
    // already there is not replaced by a picture, its stale line would survive if the map were not
    // emptied before the pictures are entered.
    BookmarkSectionMap map = {{u"Old", {u"a=1"}}, {u"P", {u"stale"}}};
    GeneralPropertiesText properties(u"[previous]");

    const DescriptionFile pictures = DescriptionFile::FromText(u"[Picture0]\nBookmark=P\n");
    AnalyseDescription(map, pictures, properties);
    EXPECT_EQ(map, (BookmarkSectionMap{{u"P", {u"Bookmark=P"}}}));
    EXPECT_EQ(properties.Joined(), u"[Pictures=P,]");

    // Has no sections at all, yet the call must still clear the map and text left by the
    // description before it.
    const DescriptionFile empty;
    AnalyseDescription(map, empty, properties);
    EXPECT_EQ(map, BookmarkSectionMap{});
    EXPECT_EQ(properties.Joined(), u"[]");
}

TEST(AnalyseDescription, EveryPictureNumberIsTried) {
    // Builds [Picture0] to [Picture99], each with a Bookmark of its own, B0 to B99, so a number
    // that is skipped leaves a gap in the list and one entry too few in the map.
    std::u16string text;
    std::u16string expectedList;
    for (int i = 0; i < 100; ++i) {
        const std::string digits = std::to_string(i);
        // The digits are ASCII, so widening them one by one gives the right UTF-16 text. They have
        // no leading zeros, as a name like Picture07 is not found.
        const std::u16string number(digits.begin(), digits.end());
        text += u"[Picture" + number + u"]\nBookmark=B" + number + u"\n";
        // With all hundred present, the missing comma after number 99 makes this look like an
        // ordinary list: "B0,B1," and so on to "B99".
        expectedList += u"B" + number + (i < 99 ? u"," : u"");
    }
    BookmarkSectionMap map;
    GeneralPropertiesText properties;

    const DescriptionFile description = DescriptionFile::FromText(text);
    AnalyseDescription(map, description, properties);

    EXPECT_EQ(properties.Joined(), u"[Pictures=" + expectedList + u"]");
    EXPECT_EQ(map.size(), 100u);
}

}  // namespace
}  // namespace rendalix::description
