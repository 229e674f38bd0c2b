/*
 * Runs ConvertTemplateDocument on small description files and documents in a temporary folder and
 * checks the outcome, the reported text and what lies in the out folder afterwards. Ini builds the
 * description text; the fixture's Convert writes it as desc.ini, loads it and converts with the
 * fixture's map, programPath and fileOptions; ExpectResult compares the answer. A test must
 * therefore write its document and set those members before it calls Convert.
 */
#include "document/template_conversion.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_system.h"
#include "platform/program_location.h"
#ifndef _WIN32
#include "platform/posix/file_context_options.h"
#include "platform/posix/read_origin.h"
#endif
#include "support/one_shot_files.h"
#include "support/temp_folder.h"

namespace rendalix::document {
namespace {

namespace fs = std::filesystem;
using description::BookmarkSectionMap;
using description::DescriptionFile;
using testing::NamesIn;
using testing::TempFolder;
using testing::U16;
using testing::U8;

// A short marker, so that the expected documents show exactly where the general properties were
// put.
const description::GeneralPropertiesText kGeneralProperties(u"[g;]");
constexpr const char* kRtfDocument = "{\\rtf1 {\\*\\bkmkstart PIC}old{\\*\\bkmkend PIC}}";
// The two map entries for PIC replace old as [a=1;b=2;], and the general properties get a bookmark
// pair of their own just before the document's last brace.
constexpr const char* kConvertedRtf =
    "{\\rtf1 {\\*\\bkmkstart PIC}[a=1;b=2;]{\\*\\bkmkend PIC}"
    "{\\*\\bkmkstart GENERAL_PROPERTIES}[g;]{\\*\\bkmkend GENERAL_PROPERTIES}}";

// Both arguments are whole key=value lines, so a case can vary the key as well as the value;
// fileNames may hold several lines joined by \r\n.
std::string Ini(std::string_view reportType, std::string_view fileNames) {
    return "[General]\r\n" + std::string(reportType) + "\r\n[FileNames]\r\n" +
           std::string(fileNames) + "\r\n";
}

class TemplateConversion : public ::testing::Test {
  protected:
    TemplateConversion() { temp.MakeFolder("out"); }

    // Ends in a slash because folder and file name are joined as they stand, which the expected
    // error texts below rely on.
    std::u16string ResultFolder() const { return temp.u16() + u"/out/"; }

    // Writes the description file and converts it into the result folder.
    TemplateResult Convert(std::string_view ini, const std::u16string& resultFolder) const {
        temp.Write("desc.ini", ini);
        // Made anew for each call, so options that a test has just set take effect. It is declared
        // before run, whose lambda borrows it, and so outlives it.
        platform::FileContext files(fileOptions);
        // The run reads the description file and nothing else of the folder.
        RunSettings run{resultFolder, programPath, RunSources([&] {
                            RunSources::Files read;
                            if (const auto identity = files.IdentifyFile(temp.u16("desc.ini"))) {
                                read.insert(*identity);
                            }
                            return read;
                        })};
        // The bookmark contents come from the fixture's map, so the ini text of these tests needs
        // no sections besides the report type and the file names.
        return ConvertTemplateDocument(files, run, map, kGeneralProperties,
                                       DescriptionFile::Load(files, temp.u16("desc.ini")));
    }
    TemplateResult Convert(std::string_view ini) const { return Convert(ini, ResultFolder()); }

    // Lists the whole folder, so a test also notices an extra file left beside the result.
    std::vector<std::string> ResultNames() const { return NamesIn(temp.path() / "out"); }

    TempFolder temp;
    BookmarkSectionMap map{{u"PIC", {u"a=1", u"b=2"}}};
    std::u16string programPath;
    platform::FileContextOptions fileOptions;
};

void ExpectResult(const TemplateResult& result, TemplateOutcome outcome,
                  const std::u16string& text) {
    EXPECT_EQ(result.outcome, outcome);
    EXPECT_EQ(U8(result.text), U8(text));
}

TEST_F(TemplateConversion, ConvertsOnlyPolishReportTypes) {
    struct TypeCase {
        std::string_view reportTypeLine;
        bool converted;
    };
    // The value must match in full but in any letter case, and the key's case doesn't matter
    // either. An inner space, a suffix or a prefix is enough to have the template skipped.
    const TypeCase cases[] = {
        {"ReportType=PolishRTF", true},    {"ReportType=polishrtf", true},
        {"ReportType=POLISHhtml", true},   {"reporttype=PolishHTML", true},
        {"ReportType=Polish RTF", false},  {"ReportType=PolishRTF2", false},
        {"ReportType=XPolishHTML", false}, {"ReportType=", false},
        {"Title=PolishRTF", false},
    };
    temp.Write("doc.rtf", kRtfDocument);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.reportTypeLine);
        // A result left by an earlier case would spoil the Exists check at the end of the loop.
        // Removing a file that isn't there is no error, so the first case passes here too.
        fs::remove(temp.path() / "out" / "DOC.RTF");
        const TemplateResult result = Convert(Ini(c.reportTypeLine, "TemplateRTF=doc.rtf"));
        if (c.converted) {
            ExpectResult(result, TemplateOutcome::Converted, u"converted successfully");
        } else {
            ExpectResult(result, TemplateOutcome::Skipped,
                         u"skipped (not a polish RTF or HTML report template)");
        }
        EXPECT_EQ(temp.Exists("out/DOC.RTF"), c.converted);
    }
}

// The named document doesn't exist, so a conversion that looked for it before testing the report
// type would answer Failed instead of Skipped.
TEST_F(TemplateConversion, SkippedTemplateDoesNotLookForItsDocument) {
    ExpectResult(Convert(Ini("ReportType=Word", "TemplateRTF=missing.rtf")),
                 TemplateOutcome::Skipped, u"skipped (not a polish RTF or HTML report template)");
}

TEST_F(TemplateConversion, WritesTheConvertedDocumentUnderItsUpperCasedName) {
    temp.Write("sub/doc.rtf", kRtfDocument);
    // The file is stored as sub/doc.rtf, so the value's backslash has to work as a separator on
    // every platform. The folder part must not show up in the result's name.
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=sub\\doc.rtf")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"DOC.RTF"});
    EXPECT_EQ(temp.Read("out/DOC.RTF"), kConvertedRtf);
}

TEST_F(TemplateConversion, DocumentKindComesFromTheExtensionAlone) {
    temp.Write("doc.rtf", kRtfDocument);
    // The report type says HTML, yet the result has RTF bookmarks: the type decides whether to
    // convert, the extension decides how.
    ExpectResult(Convert(Ini("ReportType=PolishHTML", "TemplateRTF=doc.rtf")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(temp.Read("out/DOC.RTF"), kConvertedRtf);
}

TEST_F(TemplateConversion, TemplateRtfWinsOverTemplateHtml) {
    temp.Write("doc.rtf", kRtfDocument);
    temp.Write("page.htm", "<a name=\"PIC\"></a>");
    // Both documents exist, so the choice can't come from one of them being missing; a single name
    // in the folder shows that the second document isn't converted as well.
    ExpectResult(
        Convert(Ini("ReportType=PolishHTML", "TemplateRTF=doc.rtf\r\nTemplateHtml=page.htm")),
        TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"DOC.RTF"});
}

TEST_F(TemplateConversion, TemplateHtmlServesWhenTemplateRtfIsEmpty) {
    temp.Write("page.html", "<body><a name=\"PIC\">old</a></body>");
    // An empty value counts as no value, so the search goes on to the second key. In HTML the
    // anchor's old content is replaced, and the new anchor goes in before the closing body tag.
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=\r\nTemplateHtml=page.html")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(temp.Read("out/PAGE.HTML"),
              "<body><a name=\"PIC\">[a=1;b=2;]</a><a name=\"GENERAL_PROPERTIES\">[g;]</a></body>");
}

TEST_F(TemplateConversion, OtherExtensionGetsOnlyTheGeneralPropertiesText) {
    // The content is RTF with a PIC bookmark, but under a .txt name it is not searched: old stays
    // and the marker text goes in front of the first byte.
    temp.Write("notes.txt", kRtfDocument);
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=notes.txt")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(temp.Read("out/NOTES.TXT"), std::string("[g;]") + kRtfDocument);
}

TEST_F(TemplateConversion, TemplateFromTheProgramsReportFolder) {
    // No program is written at this path; its folder part is all the lookup needs. Report\t.rtf
    // then leads to bin/report/t.rtf, although desc.ini lies one level higher.
    programPath = temp.u16("bin/rendalix");
    temp.Write("bin/report/t.rtf", "{x}");
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=Report\\t.rtf")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(temp.Read("out/T.RTF"),
              "{x{\\*\\bkmkstart GENERAL_PROPERTIES}[g;]{\\*\\bkmkend GENERAL_PROPERTIES}}");
}

TEST_F(TemplateConversion, ReportsAMissingTemplateDocumentByItsResolvedPath) {
    struct MissingCase {
        const char* what;
        std::string_view fileNames;
        std::u16string expected;
    };
    temp.MakeFolder("folder.rtf");
    // With no template named, the path in the message is empty, which leaves two spaces in a row.
    // The file name is upper-cased in the message while the folder keeps its case, and a folder
    // with a fitting name doesn't count as a document.
    const MissingCase cases[] = {
        {"no template named",
         "TemplateRTF=\r\nTemplateHtml=", u"failed (template file  doesn't exist)"},
        {"missing file", "TemplateRTF=missing.rtf",
         u"failed (template file " + temp.u16("MISSING.RTF") + u" doesn't exist)"},
        {"a folder", "TemplateHtml=folder.rtf",
         u"failed (template file " + temp.u16("FOLDER.RTF") + u" doesn't exist)"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectResult(Convert(Ini("ReportType=PolishRTF", c.fileNames)), TemplateOutcome::Failed,
                     c.expected);
    }
    EXPECT_EQ(ResultNames(), std::vector<std::string>{});
}

#ifndef _WIN32
// A large document is mapped; another program cutting it short before the
// conversion has read it all must cost this template its result, not the run.
TEST_F(TemplateConversion, ADocumentCutShortWhileConvertingIsAReadingFailure) {
    // The bookmark lies in the first bytes, inside the 1 MiB that remains after the cut, so the
    // failure must come from the lost end and not from a missing bookmark.
    std::string document = "{\\rtf1 {\\*\\bkmkstart PIC}old{\\*\\bkmkend PIC}";
    document.append(3 * 1024 * 1024, 'f');
    document += "}";
    const fs::path file = temp.Write("doc.rtf", document);
    // Mapped only once a change is sure to show in the file's times.
    for (struct stat status{};
         stat(file.c_str(), &status) == 0 && !(platform::LaterChangesShowIn(status.st_mtim) &&
                                               platform::LaterChangesShowIn(status.st_ctim));) {
        usleep(2000);
    }
    // The hook cuts the file from about 3 MiB to 1 MiB straight after it is mapped. ASSERT_EQ
    // needs a function that returns void, which this lambda does.
    fileOptions = platform::WithHomeOptions(
        {.afterMapping =
             [](const fs::path& path) { ASSERT_EQ(truncate(path.c_str(), 1024 * 1024), 0); },
         .namedTemporariesOnly = false});
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=doc.rtf")),
                 TemplateOutcome::Failed,
                 u"failed (error reading template file " + temp.u16("DOC.RTF") + u")");
    // No partly written result may stay behind.
    EXPECT_EQ(ResultNames(), std::vector<std::string>{});
}
#endif

TEST_F(TemplateConversion, MissingResultFolderIsACreatingFailure) {
    temp.Write("doc.rtf", kRtfDocument);
    // The conversion of one template doesn't create the result folder; it reports the full path it
    // could not write and leaves the folder absent.
    const std::u16string missingFolder = temp.u16() + u"/missing-out/";
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=doc.rtf"), missingFolder),
                 TemplateOutcome::Failed,
                 u"failed (error creating result template file " + missingFolder + u"DOC.RTF)");
    EXPECT_FALSE(temp.Exists("missing-out"));
}

TEST_F(TemplateConversion, ReadOnlyResultFileIsNotReplaced) {
    temp.Write("doc.rtf", kRtfDocument);
    const fs::path result = temp.Write("out/DOC.RTF", "old result");
    // The file alone is made read-only, its folder stays writable. On POSIX a rename over the file
    // would still succeed, so the refusal has to come from a check of the file itself.
    fs::permissions(result, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=doc.rtf")),
                 TemplateOutcome::Failed,
                 u"failed (error creating result template file " + ResultFolder() + u"DOC.RTF)");
    EXPECT_EQ(temp.Read("out/DOC.RTF"), "old result");
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"DOC.RTF"});
}

TEST_F(TemplateConversion, LaterTemplateOfTheSameNameReplacesTheResult) {
    temp.Write("out/DOC.RTF", "old result");
    temp.Write("a/doc.rtf", "{first}");
    temp.Write("b/DOC.rtf", "{second}");
    // Three spellings lead to the one name DOC.RTF, so each conversion replaces what is there:
    // first the old result, then the first template's document. The last one converted is what
    // remains.
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=a\\doc.rtf")),
                 TemplateOutcome::Converted, u"converted successfully");
    ExpectResult(Convert(Ini("ReportType=PolishRTF", "TemplateRTF=B/Doc.Rtf")),
                 TemplateOutcome::Converted, u"converted successfully");
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"DOC.RTF"});
    EXPECT_EQ(temp.Read("out/DOC.RTF"),
              "{second{\\*\\bkmkstart GENERAL_PROPERTIES}[g;]{\\*\\bkmkend GENERAL_PROPERTIES}}");
}

}  // namespace
}  // namespace rendalix::document
