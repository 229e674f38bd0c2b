// rendalix-convert stopped by SIGINT, SIGTERM or SIGHUP while it writes a
// result, a result that replaces an older one, or a static file under a
// named temporary file: it ends by that signal and leaves no temporary file
// behind, only whole files.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = RENDALIX_NAMED_STAGING_PROGRAM;
constexpr int kTemplateCount = 2;
constexpr std::size_t kDocumentSize = 32 * 1024 * 1024;

// Starts the program with no input and its output thrown away.
pid_t Start(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

bool HoldsATemporaryFile(const fs::path& folder) {
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(entries)) {
        if (IsTemporaryName(entry->d_name)) found = true;
    }
    closedir(entries);
    return found;
}

// What the run writes when the signal comes.
enum class Writes { NewResults, ResultsReplacingOlderOnes, StaticFiles };

struct Scenario {
    Writes writes;
    int signal;
};

// Two large templates that convert, and two that are skipped but bring a
// large static file each.
class SignalCleanupTest : public ::testing::TestWithParam<Scenario> {
  protected:
    static void SetUpTestSuite() {
        library_ = std::make_unique<TempFolder>();
        sizes_ = std::make_unique<std::map<std::string, std::size_t>>();
        const std::string bulk(kDocumentSize, 'x');
        for (int number = 0; number < kTemplateCount; ++number) {
            const std::string name = "large" + std::to_string(number);
            library_->Write("converted/" + name + ".ini",
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" +
                                name + ".rtf\r\n");
            const std::string document = "{\\rtf1 " + bulk + "}";
            library_->Write("converted/" + name + ".rtf", document);
            const std::string generalProperties =
                "{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=" + name +
                ".rtf;]{\\*\\bkmkend GENERAL_PROPERTIES}";
            sizes_->emplace("LARGE" + std::to_string(number) + ".RTF",
                            document.size() + generalProperties.size());

            const std::string file = "static" + std::to_string(number) + ".bin";
            library_->Write("skipped/s" + std::to_string(number) + ".ini",
                            "[General]\r\nReportType=Other\r\n[StaticFiles]\r\n" + file + "\r\n");
            library_->Write("skipped/" + file, bulk);
            sizes_->emplace(file, bulk.size());
        }
    }

    static void TearDownTestSuite() {
        sizes_.reset();
        library_.reset();
    }

    // Older results of the same names, to be replaced.
    void PutOlderResults() {
        for (int number = 0; number < kTemplateCount; ++number) {
            const std::string name = "LARGE" + std::to_string(number) + ".RTF";
            output_.Write(name, kOlderResult);
        }
    }

    static constexpr std::string_view kOlderResult = "{\\rtf1 older}";
    static std::unique_ptr<TempFolder> library_;
    static std::unique_ptr<std::map<std::string, std::size_t>> sizes_;
    TempFolder output_;
};

std::unique_ptr<TempFolder> SignalCleanupTest::library_;
std::unique_ptr<std::map<std::string, std::size_t>> SignalCleanupTest::sizes_;

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    const char* writes = info.param.writes == Writes::NewResults    ? "NewResults"
                         : info.param.writes == Writes::StaticFiles ? "StaticFiles"
                                                                    : "ResultsReplacingOlderOnes";
    return std::string(writes) + "_" + sigabbrev_np(info.param.signal);
}

std::vector<Scenario> AllScenarios() {
    std::vector<Scenario> scenarios;
    for (const Writes writes :
         {Writes::NewResults, Writes::ResultsReplacingOlderOnes, Writes::StaticFiles}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) scenarios.push_back({writes, signal});
    }
    return scenarios;
}

INSTANTIATE_TEST_SUITE_P(Cli, SignalCleanupTest, ::testing::ValuesIn(AllScenarios()), ScenarioName);

// Every file left is whole: the new version, or (for a result that replaces
// an older one) the older one.
TEST_P(SignalCleanupTest, LeavesNoTemporaryFile) {
    const int signal = GetParam().signal;
    const bool older = GetParam().writes == Writes::ResultsReplacingOlderOnes;
    if (older) PutOlderResults();
    const fs::path templates =
        library_->path() / (GetParam().writes == Writes::StaticFiles ? "skipped" : "converted");
    const pid_t child = Start({"-o", output_.path().string(), templates.string()});
    ASSERT_GT(child, 0);
    // Stopped as soon as a temporary file shows.
    int status = 0;
    bool seen = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (HoldsATemporaryFile(output_.path())) {
            seen = true;
            kill(child, signal);
            ASSERT_EQ(waitpid(child, &status, 0), child);
            break;
        }
        sched_yield();
    }
    RecordProperty("temporary file seen", seen ? "yes" : "no (the run ended first)");
    // Ended by the signal itself, as without the clean-up (unless the run
    // ended between the look and the signal).
    if (seen && WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(output_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(IsTemporaryName(name)) << "temporary file left: " << name;
        const auto size = sizes_->find(name);
        if (size == sizes_->end()) {
            ADD_FAILURE() << "unexpected entry: " << name;
        } else if (!(older && fs::file_size(entry.path()) == kOlderResult.size())) {
            EXPECT_EQ(fs::file_size(entry.path()), size->second) << name;
        }
    }
}

}  // namespace
}  // namespace rendalix::testing
