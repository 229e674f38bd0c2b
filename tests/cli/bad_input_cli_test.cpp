// Bad template libraries through rendalix-convert: the program run on the
// same fixtures as the conversion run's bad-input tests, given the templates
// folder as a user would give it.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <optional>
#include <string>

#include "cli/program_runner.h"
#include "conversion/bad_input_cases.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "conversion/special_file_watch.h"
#include "platform/platform_test_helpers.h"
#endif

namespace rendalix::testing {
namespace {

#ifdef _WIN32
// rendalix-convert.exe is built into the same folder as this test program.
std::string ConvertProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length))
        .replace_filename("rendalix-convert.exe")
        .string();
}
const std::string kProgram = ConvertProgram();
// The templates folder as a user gives it, with the separator of the system.
const std::string kTemplatesArgument = "library\\templates";
#else
const std::string kProgram = RENDALIX_CONVERT_PROGRAM;
const std::string kTemplatesArgument(kTemplatesFolder);
#endif

class BadInputProgramTest : public ::testing::TestWithParam<BadInputCase> {};

INSTANTIATE_TEST_SUITE_P(Cli, BadInputProgramTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto& info) { return info.param.name; });

TEST_P(BadInputProgramTest, ReportsTheBadTemplateAndConvertsTheNext) {
    const BadInputCase& testCase = GetParam();
    if (const std::string reason = SkipReason(testCase); !reason.empty()) GTEST_SKIP() << reason;
    const TempFolder root;
    const TreeSnapshot before = BuildFixture(testCase, root);

#ifndef _WIN32
    const SpecialFileOpenWatch specialFiles(root.path(), before);
#endif
    ProgramRun run;
    {
#ifndef _WIN32
        // The program inherits the limit.
        std::optional<platform::test::ScopedFileSizeLimit> limit;
        if (testCase.fileSizeLimit != 0) limit.emplace(testCase.fileSizeLimit);
#endif
        run = RunProgram(kProgram, {"-o", testCase.resultFolder, kTemplatesArgument},
                         {.workingFolder = root.path(), .environment = {}});
    }

    EXPECT_EQ(run.out, ExpectedPrintedLog(testCase, kTemplatesArgument, testCase.resultFolder));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, ExpectedExitCode(testCase));
#ifndef _WIN32
    EXPECT_EQ(specialFiles.OpenedEntries(), std::vector<std::string>{})
        << "FIFOs and devices are never opened";
#endif
    ExpectOnlyExpectedResults(root, before, testCase);
}

}  // namespace
}  // namespace rendalix::testing
