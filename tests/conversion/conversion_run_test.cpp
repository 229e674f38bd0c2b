#include "conversion/conversion_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/test_host.h"
#include "platform/path.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using conversion::RunConversion;
using conversion::RunStatus;
using conversion::TemplateEntry;

const std::u16string kFirstLine = u"Converting polish report templates:";
const std::u16string kSkipped = u"skipped (not a polish RTF or HTML report template)";
const std::u16string kConverted = u"converted successfully";

std::u16string Summary(int converted, int skipped, int errors) {
    return U16("\r\n----\r\nConversion finished: " + std::to_string(converted) +
               " converted successfully, " + std::to_string(skipped) + " skipped, " +
               std::to_string(errors) + " errors");
}

std::u16string LogLine(std::u16string_view displayName, std::u16string_view result) {
    return u"\r\n" + std::u16string(displayName) + u": " + std::u16string(result);
}

// The general properties block that closes an RTF result.
std::string GeneralPropertiesBlock(const std::string& text) {
    return "{\\*\\bkmkstart GENERAL_PROPERTIES}" + text + "{\\*\\bkmkend GENERAL_PROPERTIES}";
}

class ConversionRunTest : public ::testing::Test {
  protected:
    ConversionRunTest() { host.resultFolder = temp.u16("result"); }

    // A description file in the templates folder; the entry shows its file name.
    TemplateEntry Template(const std::string& fileName, const std::string& ini) {
        temp.Write("templates/" + fileName, ini);
        return {U16(fileName), temp.u16("templates/" + fileName)};
    }

    // A template that the run skips: its report type is not a polish one.
    TemplateEntry SkippedTemplate(const std::string& name, const std::string& moreSections = "") {
        return Template(name + ".ini", "[General]\r\nReportType=Plain\r\n" + moreSections);
    }

    // An RTF template whose document is `rtf`.
    TemplateEntry RtfTemplate(const std::string& name, const std::string& moreSections,
                              const std::string& rtf) {
        temp.Write("templates/" + name + ".rtf", rtf);
        return Template(name + ".ini",
                        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" + name +
                            ".rtf\r\n" + moreSections);
    }

    TempFolder temp;
    TestHost host;
};

TEST_F(ConversionRunTest, EmptyListGivesFirstLineAndZeroSummary) {
    host.m_nConverted = 3;
    host.m_nSkipped = 4;
    host.m_nErrors = 5;

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + Summary(0, 0, 0)));
    EXPECT_EQ(host.m_nConverted, 0);
    EXPECT_EQ(host.m_nSkipped, 0);
    EXPECT_EQ(host.m_nErrors, 0);
    EXPECT_EQ(host.pumpCount, 0);
    EXPECT_TRUE(temp.Exists("result"));
}

TEST_F(ConversionRunTest, TellsTheHostOfEveryStepInOrder) {
    host.templates = {SkippedTemplate("a")};

    RunConversion(host);

    const std::vector<std::string> expected = {
        "SetLogText",                                                       // first line
        "AppendToLog", "RepaintLog",     "ScrollLogToEnd", "PumpMessages",  // header
        "AppendToLog", "RepaintLog",                                        // result text
        "AppendToLog", "ScrollLogToEnd", "RepaintLog",                      // summary
    };
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(u"a.ini", kSkipped) + Summary(0, 1, 0)));
}

TEST_F(ConversionRunTest, ResultFolderThatCannotBeCreatedEndsTheRunAtOnce) {
    temp.Write("file.txt", "a file where a folder is needed");
    struct Case {
        const char* name;
        std::u16string folderText;
        std::u16string expectedLog;
    };
    const std::vector<Case> cases = {
        {"empty text", u"", u"\r\nFolder for result  can't be created"},
        {"below a file", temp.u16("file.txt/result"),
         u"\r\nFolder for result " + temp.u16("file.txt/result") + u" can't be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost failing;
        failing.resultFolder = c.folderText;
        failing.templates = {SkippedTemplate("a", "[StaticFiles]\r\nstatic.txt\r\n")};
        temp.Write("templates/static.txt", "static");
        failing.m_nConverted = 7;
        failing.m_nSkipped = 8;
        failing.m_nErrors = 9;

        EXPECT_EQ(RunConversion(failing), RunStatus::FolderNotCreated);

        EXPECT_EQ(U8(failing.log), U8(c.expectedLog));
        EXPECT_EQ(failing.m_nConverted, 7);
        EXPECT_EQ(failing.m_nSkipped, 8);
        EXPECT_EQ(failing.m_nErrors, 9);
        EXPECT_EQ(failing.pumpCount, 0);
        EXPECT_FALSE(temp.Exists("file.txt/result"));
    }
}

// The folder text reaches the document conversion with one separator at its
// end; a result file that is blocked by a folder shows the path it was given.
TEST_F(ConversionRunTest, ResultFolderGetsOneTrailingSeparator) {
    struct Case {
        const char* name;
        std::string folderText;
        std::string expectedResultPath;
    };
    const std::string added(1, static_cast<char>(platform::kPathSeparator));
    const std::vector<Case> cases = {
        {"no separator", "out", "out" + added + "X.RTF"},
        {"slash", "out/", "out/X.RTF"},
        {"backslash", "out\\", "out\\X.RTF"},
    };
    const TemplateEntry entry = RtfTemplate("x", "", "{\\rtf1 x}");
    temp.MakeFolder("out/X.RTF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost run;
        run.resultFolder = temp.u16() + U16("/" + c.folderText);
        run.templates = {entry};

        RunConversion(run);

        const std::u16string failure = u"failed (error creating result template file " +
                                       temp.u16() + U16("/" + c.expectedResultPath) + u")";
        EXPECT_EQ(U8(run.log), U8(kFirstLine + LogLine(u"x.ini", failure) + Summary(0, 0, 1)));
    }
}

TEST_F(ConversionRunTest, WritesPicturesBookmarkSectionsAndGeneralProperties) {
    host.templates = {
        RtfTemplate("card",
                    "[StaticFiles]\r\nlogo.svg\r\n"
                    "[Picture0]\r\nBookmark=LOGO\r\nWidth=40\r\n"
                    "[NAME]\r\nField=Customer.Name\r\n",
                    "{\\rtf1 {\\*\\bkmkstart LOGO}logo{\\*\\bkmkend LOGO} {\\*\\bkmkstart NAME}name"
                    "{\\*\\bkmkend NAME}\\par}")};
    temp.Write("templates/logo.svg", "<svg/>");

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(u"card.ini", kConverted) + Summary(1, 0, 0)));
    EXPECT_EQ(temp.Read("result/CARD.RTF"),
              "{\\rtf1 {\\*\\bkmkstart LOGO}[Bookmark=LOGO;Width=40;]{\\*\\bkmkend LOGO} "
              "{\\*\\bkmkstart NAME}[Field=Customer.Name;]{\\*\\bkmkend NAME}\\par" +
                  GeneralPropertiesBlock("[ReportType=PolishRTF;TemplateRTF=card.rtf;"
                                         "StaticFiles=logo.svg;Pictures=LOGO,]") +
                  "}");
    EXPECT_EQ(temp.Read("result/logo.svg"), "<svg/>");
}

TEST_F(ConversionRunTest, NothingOfOneTemplateReachesTheNext) {
    const std::string document =
        "{\\rtf1 {\\*\\bkmkstart PIC}p{\\*\\bkmkend PIC}{\\*\\bkmkstart ONLY_A}a{\\*\\bkmkend "
        "ONLY_A}}";
    host.templates = {
        RtfTemplate("a", "[Picture0]\r\nBookmark=PIC\r\n[ONLY_A]\r\nLine=from a\r\n", document),
        RtfTemplate("b", "", document)};

    RunConversion(host);

    EXPECT_EQ(temp.Read("result/A.RTF"),
              "{\\rtf1 {\\*\\bkmkstart PIC}[Bookmark=PIC;]{\\*\\bkmkend PIC}{\\*\\bkmkstart "
              "ONLY_A}[Line=from a;]{\\*\\bkmkend ONLY_A}" +
                  GeneralPropertiesBlock("[ReportType=PolishRTF;TemplateRTF=a.rtf;Pictures=PIC,]") +
                  "}");
    EXPECT_EQ(temp.Read("result/B.RTF"),
              document.substr(0, document.size() - 1) +
                  GeneralPropertiesBlock("[ReportType=PolishRTF;TemplateRTF=b.rtf;]") + "}");
}

TEST_F(ConversionRunTest, EveryOutcomeIsCountedAndStillGetsItsStaticFiles) {
    host.templates = {
        RtfTemplate("good", "[StaticFiles]\r\ngood.txt\r\n", "{\\rtf1 x}"),
        SkippedTemplate("plain", "[StaticFiles]\r\nplain.txt\r\n"),
        SkippedTemplate("other"),
        Template("lost.ini",
                 "[General]\r\nReportType=polishrtf\r\n[FileNames]\r\nTemplateRTF=missing.rtf\r\n"
                 "[StaticFiles]\r\nlost.txt\r\n"),
    };
    for (const char* name : {"good.txt", "plain.txt", "lost.txt"}) {
        temp.Write(std::string("templates/") + name, name);
    }

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    const std::u16string missing =
        u"failed (template file " + temp.u16("templates/") + u"MISSING.RTF doesn't exist)";
    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(u"good.ini", kConverted) +
                               LogLine(u"plain.ini", kSkipped) + LogLine(u"other.ini", kSkipped) +
                               LogLine(u"lost.ini", missing) + Summary(1, 2, 1)));
    EXPECT_EQ(host.m_nConverted, 1);
    EXPECT_EQ(host.m_nSkipped, 2);
    EXPECT_EQ(host.m_nErrors, 1);
    for (const char* name : {"good.txt", "plain.txt", "lost.txt"}) {
        EXPECT_EQ(temp.Read(std::string("result/") + name), name);
    }
}

// The run's view of a folder holds what the run itself copied there: a
// later template finds an earlier one's static file, in any letter case.
TEST_F(ConversionRunTest, ALaterTemplateFindsWhatAnEarlierOneCopied) {
    const std::string document = "{\\rtf1 {\\*\\bkmkstart B}x{\\*\\bkmkend B}}";
    temp.Write("templates/shared/second.rtf", document);
    // The second template lives in the result folder and names its document
    // in another letter case; only the first template's copy brings it there.
    temp.Write("result/shared/second.ini",
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=SECOND.RTF\r\n"
               "[B]\r\nLine=1\r\n");
    host.templates = {SkippedTemplate("first", "[StaticFiles]\r\nshared/second.rtf\r\n"),
                      {u"second.ini", temp.u16("result/shared/second.ini")}};

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(u"first.ini", kSkipped) +
                               LogLine(u"second.ini", kConverted) + Summary(1, 1, 0)));
    EXPECT_EQ(temp.Read("result/shared/second.rtf"), document);
    EXPECT_TRUE(temp.Read("result/SECOND.RTF")
                    .starts_with("{\\rtf1 {\\*\\bkmkstart B}[Line=1;]{\\*\\bkmkend B}"));
}

TEST_F(ConversionRunTest, DisplayNameIsWrittenAsItStands) {
    const std::u16string name = u"100% %s %d %n \\r.ini";
    host.templates = {{name, SkippedTemplate("a").second}};

    RunConversion(host);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(name, kSkipped) + Summary(0, 1, 0)));
}

TEST_F(ConversionRunTest, FollowsTheListAsThePumpChangesIt) {
    const TemplateEntry a = SkippedTemplate("a");
    const TemplateEntry b = SkippedTemplate("b");
    const TemplateEntry c = SkippedTemplate("c");
    const TemplateEntry failing = Template(
        "f.ini", "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=no.rtf\r\n");
    struct Case {
        const char* name;
        std::vector<TemplateEntry> list;
        std::function<void(std::vector<TemplateEntry>&)> firstPump;
        std::vector<std::u16string> expectedNames;
    };
    const std::vector<Case> cases = {
        {"entry behind the current one deleted",
         {a, b, c},
         [](auto& list) { list.erase(list.begin() + 1); },
         {u"a.ini", u"c.ini"}},
        {"current entry deleted",
         {a, b, c},
         [](auto& list) { list.erase(list.begin()); },
         {u"a.ini", u"c.ini"}},
        {"list emptied", {a, b}, [](auto& list) { list.clear(); }, {u"a.ini"}},
        {"entry added at the end",
         {a},
         [&](auto& list) { list.push_back(c); },
         {u"a.ini", u"c.ini"}},
        // The path was taken before the pump, so the current template is
        // still the one whose header was written.
        {"current entry replaced",
         {a, b},
         [&](auto& list) { list[0] = failing; },
         {u"a.ini", u"b.ini"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestHost run;
        run.resultFolder = temp.u16("result");
        run.templates = testCase.list;
        run.onPump = [&](TestHost& h) {
            if (h.pumpCount == 1) testCase.firstPump(h.templates);
        };

        EXPECT_EQ(RunConversion(run), RunStatus::Finished);

        std::u16string expected = kFirstLine;
        for (const std::u16string& name : testCase.expectedNames)
            expected += LogLine(name, kSkipped);
        expected += Summary(0, static_cast<int>(testCase.expectedNames.size()), 0);
        EXPECT_EQ(U8(run.log), U8(expected));
    }
}

TEST_F(ConversionRunTest, RunStartedDuringAnotherIsRefused) {
    host.templates = {SkippedTemplate("a"), SkippedTemplate("b")};
    std::vector<RunStatus> nested;
    host.onPump = [&](TestHost& h) {
        const std::u16string logBefore = h.log;
        nested.push_back(RunConversion(h));
        EXPECT_EQ(U8(h.log), U8(logBefore));
        EXPECT_EQ(h.m_nSkipped, static_cast<int>(nested.size()) - 1);
    };

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    EXPECT_EQ(nested, (std::vector<RunStatus>{RunStatus::RefusedWhileRunning,
                                              RunStatus::RefusedWhileRunning}));
    const std::u16string oneRun =
        kFirstLine + LogLine(u"a.ini", kSkipped) + LogLine(u"b.ini", kSkipped) + Summary(0, 2, 0);
    EXPECT_EQ(U8(host.log), U8(oneRun));

    // Once the first run has ended, the next starts afresh.
    host.onPump = nullptr;
    EXPECT_EQ(RunConversion(host), RunStatus::Finished);
    EXPECT_EQ(U8(host.log), U8(oneRun));
    EXPECT_EQ(host.m_nSkipped, 2);
}

TEST_F(ConversionRunTest, ExceptionLeavesNoRunUnderWay) {
    host.templates = {SkippedTemplate("a")};
    host.onPump = [](TestHost&) { throw std::runtime_error("out of resources"); };

    EXPECT_THROW(RunConversion(host), std::runtime_error);

    host.onPump = nullptr;
    EXPECT_EQ(RunConversion(host), RunStatus::Finished);
}

TEST_F(ConversionRunTest, StopRequestEndsTheRunBeforeTheNextTemplate) {
    host.templates = {SkippedTemplate("a", "[StaticFiles]\r\na.txt\r\n"),
                      SkippedTemplate("b", "[StaticFiles]\r\nb.txt\r\n")};
    temp.Write("templates/a.txt", "a");
    temp.Write("templates/b.txt", "b");
    host.onPump = [](TestHost& h) { h.stopRequested = true; };

    EXPECT_EQ(RunConversion(host), RunStatus::Stopped);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + LogLine(u"a.ini", kSkipped) + Summary(0, 1, 0)));
    EXPECT_TRUE(temp.Exists("result/a.txt"));
    EXPECT_FALSE(temp.Exists("result/b.txt"));
}

TEST_F(ConversionRunTest, StopRequestedBeforeTheFirstTemplate) {
    host.templates = {SkippedTemplate("a")};
    host.stopRequested = true;

    EXPECT_EQ(RunConversion(host), RunStatus::Stopped);

    EXPECT_EQ(U8(host.log), U8(kFirstLine + Summary(0, 0, 0)));
    EXPECT_EQ(host.pumpCount, 0);
}

// The result folder is the templates folder (`rendalix-convert -o lib lib`):
// a result that would take the place of a file that another template of the
// run reads fails, whatever the order, and that file stays as it was.
TEST_F(ConversionRunTest, AResultNeverReplacesWhatAnotherTemplateReads) {
    const std::string converted =
        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=x.rtf\r\n";
    struct Case {
        const char* name;
        // The template "b.ini" that reads lib/x.rtf; a.ini's result is X.RTF.
        std::string reader;
        bool readerFirst;
        bool readerConverts;  // else it is skipped
    };
    const Case cases[] = {
        {"another template's document, read later", converted, false, true},
        {"another template's document, read before", converted, true, true},
        {"another template's static file",
         "[General]\r\nReportType=Plain\r\n[StaticFiles]\r\nx.rtf\r\n", false, false},
    };
    const std::string document = "{\\rtf1 x}";
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const TempFolder lib;
        lib.Write("x.rtf", document);
        lib.Write("sub/x.rtf", "{\\rtf1 sub}");
        lib.Write("a.ini",
                  "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=sub\\x.rtf\r\n");
        lib.Write("b.ini", row.reader);
        TestHost run;
        run.resultFolder = lib.u16();
        const TemplateEntry a{u"a.ini", lib.u16("a.ini")};
        const TemplateEntry b{u"b.ini", lib.u16("b.ini")};
        run.templates =
            row.readerFirst ? std::vector<TemplateEntry>{b, a} : std::vector<TemplateEntry>{a, b};

        EXPECT_EQ(RunConversion(run), RunStatus::Finished);

        // b's own result would replace its document: it fails too.
        const std::u16string fails = u"failed (error creating result template file " + lib.u16() +
                                     platform::kPathSeparator + u"X.RTF)";
        const std::u16string aLine = LogLine(u"a.ini", fails);
        const std::u16string bLine = LogLine(u"b.ini", row.readerConverts ? fails : kSkipped);
        EXPECT_EQ(U8(run.log),
                  U8(kFirstLine + (row.readerFirst ? bLine + aLine : aLine + bLine) +
                     Summary(0, row.readerConverts ? 0 : 1, row.readerConverts ? 2 : 1)));
        EXPECT_EQ(lib.Read("x.rtf"), document);
    }
}

}  // namespace
}  // namespace rendalix::testing
