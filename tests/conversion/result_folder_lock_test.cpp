// One run per result folder at a time: a run whose folder another holds says
// so, waits with the front end's events processed, and goes on when the
// folder is free; the run holds its folder from its start to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/test_host.h"
#include "platform/folder_lock.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using conversion::RunConversion;
using conversion::RunStatus;
using platform::FolderLock;
using platform::FolderLockAttempt;

class ResultFolderLockTest : public ::testing::Test {
  protected:
    ResultFolderLockTest() {
        temp.Write("templates/a.ini",
                   "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=a.rtf\r\n"
                   "[StaticFiles]\r\nlogo.svg\r\n[NAME]\r\nField=Name\r\n");
        temp.Write("templates/a.rtf", "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        temp.Write("templates/logo.svg", "<svg/>");
        temp.Write("templates/b.ini", "[General]\r\nReportType=Letter\r\n");
        temp.MakeFolder("result");
        for (const char* name : {"a.ini", "b.ini"}) {
            host.templates.push_back({U16(name), temp.u16(std::string("templates/") + name)});
        }
        host.resultFolder = temp.u16("result");
        EXPECT_EQ(otherRun.TryTake(host.resultFolder), FolderLockAttempt::Taken);
    }

    std::u16string WaitingLine() const {
        return u"\r\nWaiting for another conversion into " + host.resultFolder + u"\u2026";
    }

    TempFolder temp;
    TestHost host;
    FolderLock otherRun;  // the lock another run would hold
};

TEST_F(ResultFolderLockTest, WaitsForTheRunThatHoldsTheFolderAndThenConvertsAsAfterIt) {
    std::vector<std::u16string> logAtPumps;
    std::vector<FolderLockAttempt> probesDuringRun;
    host.onPump = [&](TestHost& h) {
        logAtPumps.push_back(h.log);
        if (h.pumpCount == 1) {
            // Nothing is written while the run waits.
            EXPECT_EQ(NamesIn(temp.path() / "result"), std::vector<std::string>{});
            otherRun.Release();
            return;
        }
        FolderLock probe;
        probesDuringRun.push_back(probe.TryTake(h.resultFolder));
        // The folder is free: the run must have gone on to its first template.
        if (!h.log.ends_with(u"a.ini: ") && !h.log.ends_with(u"b.ini: ")) {
            ADD_FAILURE() << "still waiting after the folder became free";
            h.stopRequested = true;
        }
    };

    EXPECT_EQ(RunConversion(host), RunStatus::Finished);

    const std::u16string firstLine = u"Converting polish report templates:";
    ASSERT_FALSE(logAtPumps.empty());
    EXPECT_EQ(U8(logAtPumps[0]), U8(firstLine + WaitingLine()));
    EXPECT_EQ(probesDuringRun, std::vector<FolderLockAttempt>(2, FolderLockAttempt::HeldElsewhere));
    FolderLock afterRun;
    EXPECT_EQ(afterRun.TryTake(host.resultFolder), FolderLockAttempt::Taken);
    afterRun.Release();

    // The same log and files as a run that found the folder free, but for
    // the waiting line.
    TestHost alone;
    alone.templates = host.templates;
    alone.resultFolder = host.resultFolder;
    const std::vector<std::string> resultsOfTheFirst = NamesIn(temp.path() / "result");
    const std::string convertedA = temp.Read("result/A.RTF");
    EXPECT_EQ(RunConversion(alone), RunStatus::Finished);
    std::u16string logWithoutWaiting = host.log;
    logWithoutWaiting.erase(firstLine.size(), WaitingLine().size());
    EXPECT_EQ(U8(logWithoutWaiting), U8(alone.log));
    EXPECT_EQ(alone.pumpCount, 2);
    EXPECT_EQ(resultsOfTheFirst, (std::vector<std::string>{"A.RTF", "logo.svg"}));
    EXPECT_EQ(NamesIn(temp.path() / "result"), resultsOfTheFirst);
    EXPECT_EQ(temp.Read("result/A.RTF"), convertedA);
}

TEST_F(ResultFolderLockTest, AStopWhileWaitingEndsTheRunWithNothingWritten) {
    host.onPump = [](TestHost& h) {
        if (h.pumpCount == 2) h.stopRequested = true;  // after one more try
    };

    EXPECT_EQ(RunConversion(host), RunStatus::Stopped);

    EXPECT_EQ(
        U8(host.log),
        U8(u"Converting polish report templates:" + WaitingLine() +
           u"\r\n----\r\nConversion finished: 0 converted successfully, 0 skipped, 0 errors"));
    EXPECT_EQ(host.pumpCount, 2);
    EXPECT_EQ(NamesIn(temp.path() / "result"), std::vector<std::string>{});
    EXPECT_FALSE(host.RunUnderWay());
}

}  // namespace
}  // namespace rendalix::testing
