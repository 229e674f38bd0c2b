// Reading description files from disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_file.h"
#include "platform/file_context.h"
#include "support/temp_folder.h"

namespace rendalix::description {
namespace {

using Lines = std::vector<std::u16string>;
using testing::TempFolder;

// A description read as a run of its own reads it.
DescriptionFile LoadDescription(std::u16string_view path) {
    // The context lives only for this call, so each load starts with a new one, and the returned
    // description must stay readable after the context is gone.
    platform::FileContext files;
    return DescriptionFile::Load(files, path);
}

// Whatever is asked of it, an unreadable description reads as an empty file.
void ExpectReadsAsEmpty(std::u16string_view path) {
    // One loaded object answers all the queries below, so a failed load must leave it usable and
    // must not throw.
    const DescriptionFile file = LoadDescription(path);
    // The path is kept even though nothing could be read from it.
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.ReadSectionNames(), Lines{});
    for (const char16_t* section : {u"General", u"FileNames", u"StaticFiles", u"Picture0"}) {
        EXPECT_EQ(file.ReadSectionLines(section), Lines{});
    }
    // An empty result is also what a missing key gives, so callers cannot tell an unreadable file
    // from an absent entry here.
    EXPECT_EQ(file.ReadKeyValue(u"General", u"ReportType"), u"");
}

// Covers both a missing name in an existing folder and a path whose folder is missing too.
TEST(DescriptionLoad, MissingFileReadsAsEmpty) {
    TempFolder temp;
    ExpectReadsAsEmpty(temp.u16("missing.ini"));
    ExpectReadsAsEmpty(temp.u16("no such folder/missing.ini"));
}

TEST(DescriptionLoad, FolderReadsAsEmpty) {
    TempFolder temp;
    // The inner folder is named like a header, so a reader that took the folder's entries for text
    // would report a section "General".
    temp.MakeFolder("looks like.ini/[General]");
    ExpectReadsAsEmpty(temp.u16("looks like.ini"));
}

TEST(DescriptionLoad, RealFileIsReadAndDecoded) {
    TempFolder temp;
    // E9 followed by "j" is not valid UTF-8, so these bytes decode as Windows-1252. The comment
    // line before the first header must not show up as a section.
    temp.Write("tpl.ini",
               "; report template\r\n[General]\r\nReportType = PolishRTF\r\n"
               "[FileNames]\r\nTemplateRTF=\"d\xE9j\xE0.rtf\"\r\n[StaticFiles]\r\nlogo.bmp\r\n");
    const std::u16string path = temp.u16("tpl.ini");

    const DescriptionFile file = LoadDescription(path);

    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.ReadSectionNames(), (Lines{u"General", u"FileNames", u"StaticFiles"}));
    EXPECT_EQ(file.ReadSectionLines(u"staticfiles"), Lines{u"logo.bmp"});
    EXPECT_EQ(file.ReadKeyValue(u"General", u"ReportType"), u"PolishRTF");
    // The file holds the name in double quotes, which the value lookup removes.
    EXPECT_EQ(file.ReadKeyValue(u"FileNames", u"TemplateRTF"), u"d\u00E9j\u00E0.rtf");
}

TEST(DescriptionLoad, FreeFunctionsReadTheFileAnewEachCall) {
    TempFolder temp;
    const std::u16string path = temp.u16("tpl.ini");
    temp.Write("tpl.ini", "[Bm]\nold=1\n");
    EXPECT_EQ(LoadDescription(path).ReadSectionNames(), Lines{u"Bm"});
    EXPECT_EQ(LoadDescription(path).ReadSectionLines(u"Bm"), Lines{u"old=1"});
    EXPECT_EQ(LoadDescription(path).ReadKeyValue(u"Bm", u"old"), u"1");

    // Same path, new content: a result kept from the earlier loads would still show section "Bm".
    temp.Write("tpl.ini", "[Other]\nnew='2'\n");
    EXPECT_EQ(LoadDescription(path).ReadSectionNames(), Lines{u"Other"});
    EXPECT_EQ(LoadDescription(path).ReadSectionLines(u"Bm"), Lines{});
    // The delivered line keeps its single quotes, while the value read from the same line below
    // comes without them.
    EXPECT_EQ(LoadDescription(path).ReadSectionLines(u"other"), Lines{u"new='2'"});
    EXPECT_EQ(LoadDescription(path).ReadKeyValue(u"Other", u"new"), u"2");
}

}  // namespace
}  // namespace rendalix::description
