// Bad template libraries through the conversion run: every bad template is
// reported in its log line, loses nothing and stops nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "conversion/bad_input_cases.h"
#include "conversion/conversion_run.h"
#include "conversion/test_host.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "conversion/special_file_watch.h"
#include "platform/platform_test_helpers.h"
#endif

namespace rendalix::testing {
namespace {

using conversion::RunConversion;
using conversion::RunStatus;

// A path below the root as a user's list would hold it, with the separator
// of the system.
std::u16string ListedPath(const TempFolder& root, std::string_view relative) {
    std::u16string path = root.u16(relative);
#ifdef _WIN32
    std::replace(path.begin(), path.end(), u'/', u'\\');
#endif
    return path;
}

class BadInputRunTest : public ::testing::TestWithParam<BadInputCase> {};

INSTANTIATE_TEST_SUITE_P(Conversion, BadInputRunTest, ::testing::ValuesIn(BadInputCases()),
                         [](const auto& info) { return info.param.name; });

TEST_P(BadInputRunTest, ReportsTheBadTemplateAndConvertsTheNext) {
    const BadInputCase& testCase = GetParam();
    if (const std::string reason = SkipReason(testCase); !reason.empty()) GTEST_SKIP() << reason;
    const TempFolder root;
    const TreeSnapshot before = BuildFixture(testCase, root);

#ifndef _WIN32
    const SpecialFileOpenWatch specialFiles(root.path(), before);
#endif
    TestHost host;
    host.resultFolder = ListedPath(root, testCase.resultFolder);
    host.templates = {{U16(testCase.description), ListedPath(root, std::string(kTemplatesFolder) +
                                                                       "/" + testCase.description)},
                      {u"good.ini", ListedPath(root, std::string(kTemplatesFolder) + "/good.ini")}};
    RunStatus status = RunStatus::Finished;
    {
#ifndef _WIN32
        std::optional<platform::test::ScopedFileSizeLimit> limit;
        if (testCase.fileSizeLimit != 0) limit.emplace(testCase.fileSizeLimit);
#endif
        status = RunConversion(host);
    }

    EXPECT_EQ(status,
              testCase.resultFolderFails ? RunStatus::FolderNotCreated : RunStatus::Finished);
    EXPECT_EQ(U8(host.log), ExpectedLog(testCase, U8(ListedPath(root, kTemplatesFolder)),
                                        U8(ListedPath(root, testCase.resultFolder))));
    const OutcomeCounts counts = ExpectedCounts(testCase);
    EXPECT_EQ(host.m_nConverted, counts.converted);
    EXPECT_EQ(host.m_nSkipped, counts.skipped);
    EXPECT_EQ(host.m_nErrors, counts.errors);
#ifndef _WIN32
    EXPECT_EQ(specialFiles.OpenedEntries(), std::vector<std::string>{})
        << "FIFOs and devices are never opened";
#endif
    ExpectOnlyExpectedResults(root, before, testCase);
}

}  // namespace
}  // namespace rendalix::testing
