// rendalix-convert killed in the middle of a run over large templates: the
// result folder then holds whole result files only, never a partial one or a
// temporary file, and the next run completes the work. The program is traced
// and held at the moment of the kill, so every case kills it exactly there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/background_program.h"
#include "cli/program_runner.h"
#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;
constexpr int kTemplateCount = 3;
constexpr std::size_t kDocumentSize = 20 * 1024 * 1024;
constexpr std::size_t kStaticFileSize = 8 * 1024 * 1024;
const std::string kStaticFileName = "large-static.bin";
const std::string kOldResult = "result of an earlier run";

// Enough lines of RTF text to make up the size; each template gets lines of
// its own, so that one template's result can't pass for another's.
std::string RtfBody(int templateNumber, std::size_t size) {
    const std::string lineStart = "\\par template " + std::to_string(templateNumber) + ", line ";
    std::string body;
    body.reserve(size + 64);
    char number[16];
    for (unsigned line = 0; body.size() < size; ++line) {
        body += lineStart;
        body.append(number, std::to_chars(number, number + sizeof number, line).ptr);
        body += "\r\n";
    }
    return body;
}

std::string StaticFileBytes() {
    std::string bytes(kStaticFileSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

// Writes template `number` into the folder and returns its result file's name
// and bytes. The middle template also brings a large static file.
std::pair<std::string, std::string> WriteLargeTemplate(const TempFolder& library, int number) {
    const std::string name = "large" + std::to_string(number);
    const bool withStaticFile = number == 1;
    library.Write("templates/" + name + ".ini",
                  "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" + name +
                      ".rtf\r\n[NAME]\r\nField=Name " + std::to_string(number) + "\r\n" +
                      (withStaticFile ? "[StaticFiles]\r\n" + kStaticFileName + "\r\n" : ""));
    const std::string body = RtfBody(number, kDocumentSize);
    library.Write("templates/" + name + ".rtf",
                  "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}" + body + "}");
    const std::string generalProperties =
        "[ReportType=PolishRTF;TemplateRTF=" + name + ".rtf;" +
        (withStaticFile ? "StaticFiles=" + kStaticFileName + ";" : "") + "]";
    return {"LARGE" + std::to_string(number) + ".RTF",
            "{\\rtf1 {\\*\\bkmkstart NAME}[Field=Name " + std::to_string(number) +
                ";]{\\*\\bkmkend NAME}" + body + "{\\*\\bkmkstart GENERAL_PROPERTIES}" +
                generalProperties + "{\\*\\bkmkend GENERAL_PROPERTIES}}"};
}

// When to kill the program: while it is held at the entry of the
// `occurrence`th system call that gives `namedFile` its name (the file is then
// written whole but has no name yet), or at the exit of the `occurrence`th
// such call that succeeds. The files whole at that moment are known; old
// results may stand in the result folder before the run.
struct KillMoment {
    const char* name;
    std::string namedFile;
    bool atTheExit = false;
    int occurrence = 1;
    std::set<std::string> wholeAtTheMoment = {};
    bool oldResultsPresent = false;
    // Whether the kill leaves a temporary file: one that has a name already
    // when the process dies, which only the next run can remove.
    bool temporaryFileLeft = false;
    // What the program does wrong today, for a moment that is skipped until
    // it is mended; "" for a moment that passes.
    std::string knownFault = "";
};

void PrintTo(const KillMoment& moment, std::ostream* out) {
    *out << moment.name;
}

class InterruptedRunTest : public ::testing::TestWithParam<KillMoment> {
  protected:
    // The large templates are made once for all moments.
    static void SetUpTestSuite() {
        library_ = std::make_unique<TempFolder>();
        expected_ = std::make_unique<std::map<std::string, std::string>>();
        for (int number = 0; number < kTemplateCount; ++number) {
            expected_->insert(WriteLargeTemplate(*library_, number));
        }
        const std::string staticBytes = StaticFileBytes();
        library_->Write("templates/" + kStaticFileName, staticBytes);
        expected_->emplace(kStaticFileName, staticBytes);
    }

    static void TearDownTestSuite() {
        expected_.reset();
        library_.reset();
    }

    std::vector<std::string> Arguments() const {
        return {"-o", output_.path().string(), (library_->path() / "templates").string()};
    }

    // The expected files that stand in the result folder with their full size.
    std::set<std::string> WholeFiles() const {
        std::set<std::string> whole;
        for (const auto& [name, bytes] : *expected_) {
            struct stat status {};
            if (stat((output_.path() / name).c_str(), &status) == 0 &&
                static_cast<std::size_t>(status.st_size) == bytes.size()) {
                whole.insert(name);
            }
        }
        return whole;
    }

    // Every file in the result folder is an expected one with exactly its
    // bytes, or (where allowed) an old result left as it was, or the number
    // of temporary files given.
    void ExpectOnlyWholeFiles(bool oldResultsAllowed, int temporaryFiles = 0) const {
        int temporaryFilesFound = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(output_.path())) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            if (IsTemporaryName(name)) {
                ++temporaryFilesFound;
                continue;
            }
            const auto expected = expected_->find(name);
            if (expected == expected_->end()) {
                ADD_FAILURE() << "unexpected entry";
                continue;
            }
            if (!entry.is_regular_file() || entry.is_symlink()) {
                ADD_FAILURE() << "not a regular file";
                continue;
            }
            const std::string bytes = FileBytes(entry.path());
            if (oldResultsAllowed && bytes == kOldResult) continue;
            ExpectSameBytes(bytes, expected->second, name);
        }
        EXPECT_EQ(temporaryFilesFound, temporaryFiles) << "temporary files in the result folder";
    }

    static std::unique_ptr<TempFolder> library_;
    static std::unique_ptr<std::map<std::string, std::string>> expected_;
    TempFolder output_;
};

std::unique_ptr<TempFolder> InterruptedRunTest::library_;
std::unique_ptr<std::map<std::string, std::string>> InterruptedRunTest::expected_;

INSTANTIATE_TEST_SUITE_P(
    Cli, InterruptedRunTest,
    ::testing::Values(KillMoment{.name = "BeforeAnyResult", .namedFile = "LARGE0.RTF"},
                      KillMoment{.name = "RightAfterTheFirstResult",
                                 .namedFile = "LARGE0.RTF",
                                 .atTheExit = true,
                                 .wholeAtTheMoment = {"LARGE0.RTF"}},
                      KillMoment{.name = "SoonAfterTheFirstResult",
                                 .namedFile = "LARGE1.RTF",
                                 .wholeAtTheMoment = {"LARGE0.RTF"}},
                      KillMoment{.name = "RightAfterTheSecondResult",
                                 .namedFile = "LARGE1.RTF",
                                 .atTheExit = true,
                                 .wholeAtTheMoment = {"LARGE0.RTF", "LARGE1.RTF"}},
                      KillMoment{.name = "WhileCopyingTheStaticFile",
                                 .namedFile = kStaticFileName,
                                 .wholeAtTheMoment = {"LARGE0.RTF", "LARGE1.RTF"}},
                      // An old result makes the first try to name the new one fail; the
                      // new one then gets a temporary name, which a rename moves onto the old.
                      KillMoment{.name = "WhileReplacingOldResults",
                                 .namedFile = "LARGE1.RTF",
                                 .wholeAtTheMoment = {"LARGE0.RTF"},
                                 .oldResultsPresent = true},
                      KillMoment{.name = "BetweenTheTemporaryNameAndTheReplacingRename",
                                 .namedFile = "LARGE1.RTF",
                                 .occurrence = 2,
                                 .wholeAtTheMoment = {"LARGE0.RTF"},
                                 .oldResultsPresent = true,
                                 .temporaryFileLeft = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(InterruptedRunTest, LeavesOnlyWholeResultsAndTheNextRunCompletes) {
    const KillMoment& moment = GetParam();
    if (!moment.knownFault.empty()) GTEST_SKIP() << "known fault: " << moment.knownFault;
    if (moment.oldResultsPresent) {
        for (int number = 0; number < kTemplateCount; ++number) {
            output_.Write("LARGE" + std::to_string(number) + ".RTF", kOldResult);
        }
    }

    {
        BackgroundProgram program(kProgram, Arguments(), library_->path(), {.traced = true});
        int calls = 0;
        const bool held = program.RunUntilSystemCall([&](const SystemCallStop& call) {
            if (call.atEntry == moment.atTheExit || (!call.atEntry && call.result != 0)) {
                return false;
            }
            if (fs::path(program.NewNameGivenBy(call)).filename() != moment.namedFile) return false;
            return ++calls == moment.occurrence;
        });
        ASSERT_TRUE(held) << "the run ended before the moment";
        program.Kill();
        EXPECT_TRUE(program.WasKilled());
    }
    {
        SCOPED_TRACE("after the kill");
        EXPECT_EQ(WholeFiles(), moment.wholeAtTheMoment);
        ExpectOnlyWholeFiles(moment.oldResultsPresent, moment.temporaryFileLeft ? 1 : 0);
    }

    const ProgramRun rerun = RunProgram(kProgram, Arguments());
    EXPECT_EQ(rerun.exitCode, 0) << rerun.out << rerun.err;
    {
        SCOPED_TRACE("after the next run");
        ExpectOnlyWholeFiles(false);
        EXPECT_EQ(WholeFiles().size(), expected_->size());
    }
}

}  // namespace
}  // namespace rendalix::testing
