// The Win32 staged write against other programs: a temporary file stays held
// by its writer until it has its name, a killed writer's temporary file is
// swept by the next write into its folder, and links standing at a result's
// name or as a folder are never written through.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/program_location.h"
#include "platform/stale_temporaries.h"
#include "support/one_shot_files.h"
#include "support/temp_folder.h"
#include "support/win32_opened_elsewhere.h"
#include "support/win32_test_link.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::OpenedElsewhere;
using testing::TempFolder;
using testing::TestLink;

std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> names = NamesIn(folder);
    std::erase_if(names, [](const std::string& name) { return !IsStagingTemporaryName(name); });
    return names;
}

// A program started by CreateProcessW, killed at the end if still running.
class Process {
  public:
    explicit Process(std::wstring commandLine) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process_)) {
            throw std::runtime_error("can't start a program");
        }
        CloseHandle(process_.hThread);
    }
    ~Process() {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Ends the program as a task manager would: no clean-up runs in it.
    DWORD Kill(DWORD exitCode) {
        TerminateProcess(process_.hProcess, exitCode);
        return Wait();
    }
    DWORD Wait() {
        WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION process_{};
};

std::wstring StagingWriterCommand(const fs::path& folder) {
    const std::u16string program = ProgramPath();
    const std::wstring programFolder(program.begin(), program.begin() + program.rfind(u'\\'));
    return L"\"" + programFolder + L"\\rendalix_staging_writer.exe\" \"" + folder.wstring() + L"\"";
}

// Waits until a temporary file shows in the folder (the writer has started).
bool TemporaryFileAppears(const fs::path& folder) {
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (!TemporaryFilesIn(folder).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Win32StagedWriteTest, TheTemporaryFileIsHeldFromStageToCommit) {
    TempFolder temp;
    temp.Write("out/R.RTF", "old");
    std::optional<StagedWrite> staged = StageWrite(temp.u16("out/R.RTF"), {"new"});
    ASSERT_TRUE(staged.has_value());
    const std::vector<std::string> temporary = TemporaryFilesIn(temp.path() / "out");
    ASSERT_EQ(temporary.size(), 1u);
    const fs::path path = temp.path() / "out" / temporary[0];

    // Nobody else can open, rename or delete it, whatever sharing they allow.
    EXPECT_FALSE(
        OpenedElsewhere(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
            .isOpen());
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(MoveFileW(path.c_str(), (temp.path() / "out/taken").c_str()));

    EXPECT_TRUE(staged->Commit());
    EXPECT_EQ(temp.Read("out/R.RTF"), "new");
    EXPECT_EQ(NamesIn(temp.path() / "out"), (std::vector<std::string>{"R.RTF"}));
    // Once in place, the result is free for others at once.
    EXPECT_TRUE(OpenedElsewhere(temp.path() / "out/R.RTF", GENERIC_READ, FILE_SHARE_READ).isOpen());
}

// Only regular files named exactly like ours and held by nobody are swept.
TEST(Win32StaleTemporariesTest, RemovesOnlyTemporaryFilesThatNobodyHolds) {
    TempFolder temp;
    temp.MakeFolder("out");
    // A write in progress (its Stage sweeps the folder while it is empty).
    std::optional<StagedWrite> live = StageWrite(temp.u16("out/LIVE.RTF"), {"live"});
    ASSERT_TRUE(live.has_value());
    const std::vector<std::string> liveTemporary = TemporaryFilesIn(temp.path() / "out");
    ASSERT_EQ(liveTemporary.size(), 1u);

    temp.Write("out/.rendalix-0123456789abcdef.tmp", "left by a killed writer");
    temp.Write("out/.rendalix-00000000000000ff.tmp", "a read-only copy left");
    ASSERT_TRUE(SetFileAttributesW((temp.path() / "out/.rendalix-00000000000000ff.tmp").c_str(),
                                   FILE_ATTRIBUTE_READONLY));
    const std::vector<std::string> kept = {
        ".rendalix-FEDCBA9876543210.tmp", ".rendalix-0123456789abcde.tmp",
        ".rendalix-0123456789abcdef.rtf", "rendalix-0123456789abcdef.tmp", "R.RTF"};
    for (const std::string& name : kept) temp.Write("out/" + name, "not ours");
    temp.Write("out/.rendalix-1111111111111111.tmp/inside.txt", "a folder");
    temp.Write("out/.rendalix-2222222222222222.tmp", "read by another program");
    const OpenedElsewhere reader(temp.path() / "out/.rendalix-2222222222222222.tmp", GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.isOpen());

    EXPECT_EQ(RemoveStaleTemporaryFiles(temp.path() / "out"), 2);

    std::vector<std::string> expected = kept;
    expected.push_back(".rendalix-1111111111111111.tmp");
    expected.push_back(".rendalix-2222222222222222.tmp");
    expected.push_back(liveTemporary[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(temp.path() / "out"), expected);
    EXPECT_EQ(temp.Read("out/.rendalix-1111111111111111.tmp/inside.txt"), "a folder");
    // The write in progress goes on undisturbed.
    EXPECT_TRUE(live->Commit());
    EXPECT_EQ(temp.Read("out/LIVE.RTF"), "live");
    EXPECT_EQ(RemoveStaleTemporaryFiles(temp.path() / "missing"), 0);
}

// A writer killed between Stage and Commit leaves its temporary file; the
// first write of another run into that folder removes it. While the
// writer lives, no sweep touches it.
TEST(Win32StaleTemporariesTest, AKilledWritersTemporaryFileGoesWithTheNextWriteIntoItsFolder) {
    TempFolder temp;
    temp.Write("out/KEPT.RTF", "kept");
    Process writer(StagingWriterCommand(temp.path() / "out"));
    ASSERT_TRUE(TemporaryFileAppears(temp.path() / "out"));

    EXPECT_EQ(RemoveStaleTemporaryFiles(temp.path() / "out"), 0);
    EXPECT_EQ(TemporaryFilesIn(temp.path() / "out").size(), 1u);

    EXPECT_EQ(writer.Kill(9), 9u);
    EXPECT_EQ(TemporaryFilesIn(temp.path() / "out").size(), 1u);
    EXPECT_FALSE(temp.Exists("out/RESULT.RTF"));

    FileContext nextRun;
    std::optional<StagedWrite> next = nextRun.Stage(temp.u16("out/NEXT.RTF"), {"next"});
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->Commit());
    EXPECT_EQ(NamesIn(temp.path() / "out"), (std::vector<std::string>{"KEPT.RTF", "NEXT.RTF"}));
    EXPECT_EQ(temp.Read("out/KEPT.RTF"), "kept");
}

// A link at a result's name or as a folder in the result folder: nothing is
// ever written where it leads, inside the result folder or outside it.
TEST(Win32LinkTest, ResultsAreNeverWrittenThroughALink) {
    TempFolder temp;
    temp.Write("outside/secret.rtf", "outside");
    temp.MakeFolder("outside/folder");
    temp.Write("in/logo.svg", "<svg/>");
    temp.MakeFolder("out/inner");
    const TestLink toFile(temp.path() / "out/R.RTF", temp.path() / "outside/secret.rtf", false);
    const TestLink toFolder(temp.path() / "out/D.RTF", temp.path() / "outside/folder", true);
    const TestLink outward(temp.path() / "out/sub", temp.path() / "outside/folder", true);
    const TestLink inward(temp.path() / "out/back", temp.path() / "out/inner", true);
    if (!toFile.made() || !toFolder.made() || !outward.made() || !inward.made()) {
        GTEST_SKIP() << "symbolic links can't be made here";
    }

    // Windows refuses the link to a file; Wine shows it as the file it leads
    // to and replaces the link itself. Either way the file outside stays.
    if (WriteFileWhole(temp.u16("out/R.RTF"), "new")) {
        EXPECT_EQ(temp.Read("out/R.RTF"), "new");
    }
    EXPECT_FALSE(WriteFileWhole(temp.u16("out/D.RTF"), "new"));
    EXPECT_FALSE(CopyFileIfAbsent(temp.u16("in/logo.svg"), temp.u16("out/D.RTF")));
    EXPECT_FALSE(LiesInsideFolder(temp.u16("out/sub/logo.svg"), temp.u16("out")));
    EXPECT_TRUE(LiesInsideFolder(temp.u16("out/back/logo.svg"), temp.u16("out")));
    EXPECT_TRUE(LiesInsideFolder(temp.u16("out/inner/logo.svg"), temp.u16("out")));

    EXPECT_EQ(temp.Read("outside/secret.rtf"), "outside");
    EXPECT_TRUE(fs::is_empty(temp.path() / "outside/folder"));
}

// The sweep takes a link named like a temporary file for no file of ours.
TEST(Win32LinkTest, TheSweepNeverGoesThroughALink) {
    TempFolder temp;
    temp.Write("outside/secret.tmp", "outside");
    temp.Write("outside/folder/.rendalix-5555555555555555.tmp", "inside the folder");
    temp.MakeFolder("out");
    const TestLink toFile(temp.path() / "out/.rendalix-3333333333333333.tmp",
                          temp.path() / "outside/secret.tmp", false);
    const TestLink toFolder(temp.path() / "out/.rendalix-4444444444444444.tmp",
                            temp.path() / "outside/folder", true);
    if (!toFile.made() || !toFolder.made()) GTEST_SKIP() << "symbolic links can't be made here";

    RemoveStaleTemporaryFiles(temp.path() / "out");

    EXPECT_EQ(temp.Read("outside/secret.tmp"), "outside");
    EXPECT_EQ(temp.Read("outside/folder/.rendalix-5555555555555555.tmp"), "inside the folder");
}

}  // namespace
}  // namespace rendalix::platform
