// Reading description files from disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_file.h"
#include "support/temp_folder.h"

namespace rendalix::description {
namespace {

using Lines = std::vector<std::u16string>;
using testing::TempFolder;

// Whatever is asked of it, an unreadable description reads as an empty file.
void ExpectReadsAsEmpty(std::u16string_view path) {
    const DescriptionFile file = DescriptionFile::Load(path);
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.ReadSectionNames(), Lines{});
    for (const char16_t* section : {u"General", u"FileNames", u"StaticFiles", u"Picture0"}) {
        EXPECT_EQ(file.ReadSectionLines(section), Lines{});
    }
    EXPECT_EQ(file.ReadKeyValue(u"General", u"ReportType"), u"");
    EXPECT_EQ(ReadSectionNames(path), Lines{});
    EXPECT_EQ(ReadSectionLines(path, u"General"), Lines{});
    EXPECT_EQ(ReadKeyValue(path, u"General", u"ReportType"), u"");
}

TEST(DescriptionLoad, MissingFileReadsAsEmpty) {
    TempFolder temp;
    ExpectReadsAsEmpty(temp.u16("missing.ini"));
    ExpectReadsAsEmpty(temp.u16("no such folder/missing.ini"));
}

TEST(DescriptionLoad, FolderReadsAsEmpty) {
    TempFolder temp;
    temp.MakeFolder("looks like.ini/[General]");
    ExpectReadsAsEmpty(temp.u16("looks like.ini"));
}

TEST(DescriptionLoad, RealFileIsReadAndDecoded) {
    TempFolder temp;
    temp.Write("tpl.ini",
               "; report template\r\n[General]\r\nReportType = PolishRTF\r\n"
               "[FileNames]\r\nTemplateRTF=\"d\xE9j\xE0.rtf\"\r\n[StaticFiles]\r\nlogo.bmp\r\n");
    const std::u16string path = temp.u16("tpl.ini");

    const DescriptionFile file = DescriptionFile::Load(path);

    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.ReadSectionNames(), (Lines{u"General", u"FileNames", u"StaticFiles"}));
    EXPECT_EQ(file.ReadSectionLines(u"staticfiles"), Lines{u"logo.bmp"});
    EXPECT_EQ(file.ReadKeyValue(u"General", u"ReportType"), u"PolishRTF");
    EXPECT_EQ(file.ReadKeyValue(u"FileNames", u"TemplateRTF"), u"d\u00E9j\u00E0.rtf");
}

TEST(DescriptionLoad, FreeFunctionsReadTheFileAnewEachCall) {
    TempFolder temp;
    const std::u16string path = temp.u16("tpl.ini");
    temp.Write("tpl.ini", "[Bm]\nold=1\n");
    EXPECT_EQ(ReadSectionNames(path), Lines{u"Bm"});
    EXPECT_EQ(ReadSectionLines(path, u"Bm"), Lines{u"old=1"});
    EXPECT_EQ(ReadKeyValue(path, u"Bm", u"old"), u"1");

    temp.Write("tpl.ini", "[Other]\nnew='2'\n");
    EXPECT_EQ(ReadSectionNames(path), Lines{u"Other"});
    EXPECT_EQ(ReadSectionLines(path, u"Bm"), Lines{});
    EXPECT_EQ(ReadSectionLines(path, u"other"), Lines{u"new='2'"});
    EXPECT_EQ(ReadKeyValue(path, u"Other", u"new"), u"2");
}

}  // namespace
}  // namespace rendalix::description
