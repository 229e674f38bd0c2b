// rendalix-convert converting a document that another program keeps
// rewriting in place: it never reports a mix of old and new bytes as
// converted. Each run either converts one whole version of the document or
// reports a reading failure and keeps no result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/program_runner.h"
#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;
// With the RTF around it, a version is slightly over 32 MiB, so a rewrite takes 32 full pieces and
// a short last one. This leaves a run much time to meet a half-written file.
constexpr std::size_t kBodySize = 32 * 1024 * 1024;
constexpr int kRuns = 6;

// The versions have the same length and differ just in the filler, so rewriting in place never
// changes the file's size, and a mix shows as both letters in one body.
std::string Version(char filler) {
    return "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}" + std::string(kBodySize, filler) +
           "}";
}

// What a whole version converts to: the x in NAME gives way to the section's line, and
// GENERAL_PROPERTIES is added before the closing brace.
std::string Converted(char filler) {
    return "{\\rtf1 {\\*\\bkmkstart NAME}[Field=1;]{\\*\\bkmkend NAME}" +
           std::string(kBodySize, filler) +
           "{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=doc.rtf;]"
           "{\\*\\bkmkend GENERAL_PROPERTIES}}";
}

// Writes the two versions into the file in turn, in place, until stopped.
class InPlaceWriter {
  public:
    explicit InPlaceWriter(const fs::path& file)
        : thread_([this, file] {
              const std::string versions[] = {Version('a'), Version('b')};
              // Opened without O_TRUNC, so that the file is never shorter than a version.
              const int fd = open(file.c_str(), O_WRONLY);
              // turn goes 0, 1, 0, and so on. If the file can't be opened, the loop is skipped and
              // the thread ends.
              for (int turn = 0; fd >= 0 && !stop_; turn ^= 1) {
                  const std::string& bytes = versions[turn];
                  // stop_ is looked at before each piece too, so the destructor waits for one
                  // write at most, not for a whole version.
                  for (std::size_t at = 0; at < bytes.size() && !stop_; at += 1024 * 1024) {
                      const std::size_t size =
                          std::min<std::size_t>(1024 * 1024, bytes.size() - at);
                      if (pwrite(fd, bytes.data() + at, size, static_cast<off_t>(at)) < 0) break;
                  }
              }
              if (fd >= 0) close(fd);
          }) {}
    ~InPlaceWriter() {
        // The flag must be set before the join, or the thread would run on and the join never
        // return.
        stop_ = true;
        thread_.join();
    }

  private:
    // Declared before thread_, since members are initialised in this order and the thread reads
    // the flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ChangingDocumentProgramTest, NeverReportsAMixOfVersionsAsConverted) {
    const TempFolder root;
    root.Write("lib/doc.ini",
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=doc.rtf\r\n"
               "[NAME]\r\nField=1\r\n");
    const fs::path document = root.Write("lib/doc.rtf", Version('a'));
    const std::string converted[] = {Converted('a'), Converted('b')};
    const std::string logStart = "Converting polish report templates:\ndoc.ini: ";
    const std::string readingFailure =
        "failed (error reading template file lib/DOC.RTF)\n----\nConversion finished: 0 "
        "converted successfully, 0 skipped, 1 errors\n";
    const std::string success =
        "converted successfully\n----\nConversion finished: 1 converted successfully, 0 "
        "skipped, 0 errors\n";

    int failures = 0;
    // Declared after root, so it is destroyed first: the writing has ended by the time the folder
    // object goes.
    const InPlaceWriter writer(document);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Without this, a result of an earlier run could be taken for one of this run.
        fs::remove_all(root.path() / "result");
        const ProgramRun outcome = RunProgram(kProgram, {"-o", "result", "lib"},
                                              {.workingFolder = root.path(), .environment = {}});
        if (outcome.out == logStart + readingFailure) {
            ++failures;
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_FALSE(fs::exists(root.path() / "result/DOC.RTF"));
            continue;
        }
        ASSERT_EQ(outcome.out, logStart + success);
        EXPECT_EQ(outcome.exitCode, 0);
        const std::string result = FileBytes(root.path() / "result/DOC.RTF");
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would put the 32 MiB texts into
        // its failure message.
        EXPECT_TRUE(result == converted[0] || result == converted[1])
            << "a result mixing both versions";
    }
    // The count is recorded and not checked: how often a run meets a rewrite depends on timing,
    // and both outcomes are allowed.
    RecordProperty("reading failures", failures);
}

}  // namespace
}  // namespace rendalix::testing
