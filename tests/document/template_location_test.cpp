/*
 * Checks how a template's file name from a description file becomes a path. ExpectResolved copies
 * a case's value, lets ResolveTemplatePath change the copy in place and compares it with the
 * expected path, while MakeAbsolutePath is tested directly. The work is on text alone: no file or
 * folder is created for these paths.
 */
#include "document/template_location.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/program_location.h"
#include "support/temp_folder.h"

namespace rendalix::document {
namespace {

using testing::U8;

constexpr std::u16string_view kProgramPath = u"/opt/rendalix/bin/rendalix";
constexpr std::u16string_view kDescriptionPath = u"/data/templates/desc.ini";

// One value to resolve; what names the case in a failure message.
struct LocationCase {
    const char* what;
    std::u16string value;
    std::u16string descriptionPath;
    std::u16string expected;
};

void ExpectResolved(const LocationCase& c, std::u16string_view programPath = kProgramPath) {
    SCOPED_TRACE(c.what);
    // The function rewrites its argument, so the case's own value is copied first and stays
    // constant.
    std::u16string path = c.value;
    ResolveTemplatePath(path, c.descriptionPath, programPath);
    EXPECT_EQ(U8(path), U8(c.expected));
}

TEST(TemplateLocation, ResolvesAgainstTheProgramOrTheDescriptionFolder) {
    const std::u16string longName(300, u'n');
    const std::u16string d(kDescriptionPath);
    // Report followed by a backslash, in any letter case, selects the program's folder; other
    // relative values go under the description file's folder. A drive letter or two leading
    // separators of either kind mark a full path, which gets no folder in front. A single leading
    // separator doesn't, so /a.rtf becomes /data/templates//A.RTF. The value is upper-cased from a
    // to z and keeps its separators, while the folder put in front keeps its letter case.
    const LocationCase cases[] = {
        {"Report\\ prefix", u"Report\\a.rtf", d, u"/opt/rendalix/bin/REPORT\\A.RTF"},
        {"Report\\ prefix in another letter case", u"rEpOrT\\sub\\x.htm", d,
         u"/opt/rendalix/bin/REPORT\\SUB\\X.HTM"},
        {"Report\\ prefix alone", u"report\\", d, u"/opt/rendalix/bin/REPORT\\"},
        {"Report/ is an ordinary folder", u"Report/a.rtf", d, u"/data/templates/REPORT/A.RTF"},
        {"a longer word before the backslash", u"Reports\\a.rtf", d,
         u"/data/templates/REPORTS\\A.RTF"},
        {"the bare word", u"Report", d, u"/data/templates/REPORT"},
        {"plain file name", u"doc.rtf", d, u"/data/templates/DOC.RTF"},
        {"sub-folders with both separators", u"sub\\dir/doc.Html", d,
         u"/data/templates/SUB\\DIR/DOC.HTML"},
        {"drive letter", u"c:\\x\\a.rtf", d, u"C:\\X\\A.RTF"},
        {"drive-relative", u"c:a.rtf", d, u"C:A.RTF"},
        {"UNC with backslashes", u"\\\\server\\share\\a.rtf", d, u"\\\\SERVER\\SHARE\\A.RTF"},
        {"UNC with forward slashes", u"//server/share/a.rtf", d, u"//SERVER/SHARE/A.RTF"},
        {"UNC backslash then slash", u"\\/server\\a.rtf", d, u"\\/SERVER\\A.RTF"},
        {"UNC slash then backslash", u"/\\server/a.rtf", d, u"/\\SERVER/A.RTF"},
        {"leading .. is kept", u"..\\up\\a.rtf", d, u"/data/templates/..\\UP\\A.RTF"},
        {"single leading backslash is put under the folder", u"\\a.rtf", d,
         u"/data/templates/\\A.RTF"},
        {"single leading slash is put under the folder", u"/a.rtf", d, u"/data/templates//A.RTF"},
        {"Windows description path", u"\\a.rtf", u"D:\\Templates\\desc.ini",
         u"D:\\Templates\\\\A.RTF"},
        {"description path without a folder", u"a.rtf", u"desc.ini", u"A.RTF"},
        {"only a to z change case", u"\u00e4\u00df\u0430-1_2~b.rtf", d,
         u"/data/templates/\u00e4\u00df\u0430-1_2~B.RTF"},
        {"empty value", u"", d, u""},
        {"no length limit", longName + u".rtf", d,
         u"/data/templates/" + std::u16string(300, u'N') + u".RTF"},
    };
    for (const LocationCase& c : cases) ExpectResolved(c);
}

TEST(TemplateLocation, ReportValueStaysRelativeWithoutTheProgramPath) {
    const std::u16string d(kDescriptionPath);
    const LocationCase cases[] = {
        {"Report\\ value", u"Report\\a.rtf", d, u"REPORT\\A.RTF"},
        {"other values still resolve", u"a.rtf", d, u"/data/templates/A.RTF"},
    };
    for (const LocationCase& c : cases) ExpectResolved(c, u"");
}

TEST(TemplateLocation, MakeAbsolutePathKeepsTheLetterCase) {
    std::u16string path = u"sub/a.rtf";
    // The first argument is a file's path, and its last part is dropped before joining. Letter
    // case is kept here, so the upper-casing seen above belongs to ResolveTemplatePath.
    MakeAbsolutePath(u"/Base/Folder/file.exe", path);
    EXPECT_EQ(U8(path), "/Base/Folder/sub/a.rtf");

    // An empty path stays empty rather than turning into the folder itself.
    std::u16string empty;
    MakeAbsolutePath(u"/Base/Folder/file.exe", empty);
    EXPECT_EQ(U8(empty), "");
}

}  // namespace
}  // namespace rendalix::document
