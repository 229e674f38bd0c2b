// Bad template libraries through rendalix-convert: the program run on the
// same fixtures as the conversion run's bad-input tests, given the templates
// folder as a user would give it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/program_runner.h"
#include "conversion/bad_input_cases.h"
#include "conversion/special_file_watch.h"
#include "platform/platform_test_helpers.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;

class BadInputProgramTest : public ::testing::TestWithParam<BadInputCase> {};

INSTANTIATE_TEST_SUITE_P(Cli, BadInputProgramTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto& info) { return info.param.name; });

TEST_P(BadInputProgramTest, ReportsTheBadTemplateAndConvertsTheNext) {
    const BadInputCase& testCase = GetParam();
    if (const std::string reason = SkipReason(testCase); !reason.empty()) GTEST_SKIP() << reason;
    const TempFolder root;
    const TreeSnapshot before = BuildFixture(testCase, root);

    const SpecialFileOpenWatch specialFiles(root.path(), before);
    ProgramRun run;
    {
        // The program inherits the limit.
        std::optional<platform::test::ScopedFileSizeLimit> limit;
        if (testCase.fileSizeLimit != 0) limit.emplace(testCase.fileSizeLimit);
        run = RunProgram(kProgram, {"-o", testCase.resultFolder, std::string(kTemplatesFolder)},
                         {.workingFolder = root.path(), .environment = {}});
    }

    EXPECT_EQ(run.out, ExpectedPrintedLog(testCase, kTemplatesFolder, testCase.resultFolder));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, ExpectedExitCode(testCase));
    EXPECT_EQ(specialFiles.OpenedEntries(), std::vector<std::string>{})
        << "FIFOs and devices are never opened";
    ExpectOnlyExpectedResults(root, before, testCase);
}

}  // namespace
}  // namespace rendalix::testing
