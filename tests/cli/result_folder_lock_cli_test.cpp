// rendalix-convert into a result folder that another run holds: it says so,
// waits, and goes on when the folder is free; two programs converting into
// one folder at once give what two runs one after the other give.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "cli/background_program.h"
#endif

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/program_runner.h"
#include "platform/folder_lock.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using platform::FolderLock;
using platform::FolderLockAttempt;

const std::string kFirstLine = "Converting polish report templates:\n";

#ifdef _WIN32
// rendalix-convert.exe is built into the same folder as this test program.
std::string ConvertProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).replace_filename("rendalix-convert.exe").string();
}
const std::string kProgram = ConvertProgram();

std::wstring Wide(const std::string& utf8) {
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// A program converting in the background, its log read through a pipe.
class LoggedRun {
  public:
    LoggedRun(const std::vector<std::string>& arguments, const fs::path& workingFolder) {
        HANDLE write = nullptr;
        if (!CreatePipe(&log_, &write, nullptr, 1 << 20)) throw std::runtime_error("no pipe");
        // Only this program gets the write end: the next one started must not
        // keep it open.
        SetHandleInformation(write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        std::wstring commandLine = L"\"" + Wide(kProgram) + L"\"";
        for (const std::string& argument : arguments)
            commandLine += L" \"" + Wide(argument) + L"\"";
        const BOOL started =
            CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                           nullptr, workingFolder.wstring().c_str(), &startup, &process_);
        CloseHandle(write);
        if (!started) throw std::runtime_error("can't start " + kProgram);
    }
    ~LoggedRun() {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        CloseHandle(log_);
    }
    LoggedRun(const LoggedRun&) = delete;
    LoggedRun& operator=(const LoggedRun&) = delete;

    // Reads the log until it holds `text` or the program has closed it; the
    // log so far.
    const std::string& ReadUntil(const std::string& text) {
        char buffer[4096];
        DWORD count = 0;
        while (text_.find(text) == std::string::npos &&
               ReadFile(log_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            text_.append(buffer, count);
        }
        return text_;
    }
    // Reads the log to its end and waits for the program; its exit code.
    int Finish() {
        ReadUntil(std::string(1, '\0'));  // never in a log
        WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD exitCode = 0;
        return GetExitCodeProcess(process_.hProcess, &exitCode) ? static_cast<int>(exitCode) : -1;
    }
    const std::string& Log() const { return text_; }

  private:
    PROCESS_INFORMATION process_{};
    HANDLE log_ = nullptr;
    std::string text_;
};
#else
const std::string kProgram = RENDALIX_CONVERT_PROGRAM;

// A program converting in the background, its log read through a pipe.
class LoggedRun {
  public:
    // A traced program waits for HoldWhenItWaitsAgain.
    LoggedRun(const std::vector<std::string>& arguments, const fs::path& workingFolder,
              bool traced = false) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        program_ = std::make_unique<BackgroundProgram>(
            kProgram, arguments, workingFolder,
            BackgroundProgramOptions{.standardOutput = ends[1], .traced = traced});
        close(ends[1]);
        log_ = ends[0];
    }

    // Runs the traced program until it goes to sleep a second time before
    // trying the lock again: it has tried it twice and found it held both
    // times. False when it ended first.
    bool HoldWhenItWaitsAgain() {
        int sleeps = 0;
        return program_->RunUntilSystemCall([&](const SystemCallStop& call) {
            const bool sleep = call.number == SYS_clock_nanosleep || call.number == SYS_nanosleep;
            return call.atEntry && sleep && ++sleeps == 2;
        });
    }
    // Lets a held program go on untraced.
    void GoOn() { program_->Release(); }
    ~LoggedRun() { close(log_); }
    LoggedRun(const LoggedRun&) = delete;
    LoggedRun& operator=(const LoggedRun&) = delete;

    // Reads the log until it holds `text` or the program has closed it; the
    // log so far.
    const std::string& ReadUntil(const std::string& text) {
        char buffer[4096];
        while (text_.find(text) == std::string::npos) {
            const ssize_t count = read(log_, buffer, sizeof buffer);
            if (count <= 0) break;
            text_.append(buffer, static_cast<std::size_t>(count));
        }
        return text_;
    }
    // Reads the log to its end and waits for the program; its exit code.
    int Finish() {
        ReadUntil(std::string(1, '\0'));  // never in a log
        program_->Wait();
        return program_->ExitCode();
    }
    const std::string& Log() const { return text_; }

  private:
    std::unique_ptr<BackgroundProgram> program_;
    int log_ = -1;
    std::string text_;
};
#endif

// Every file of a folder with its bytes.
std::map<std::string, std::string> FilesIn(const TempFolder& temp, const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : NamesIn(temp.path() / folder)) {
        files[name] = temp.Read(folder + "/" + name);
    }
    return files;
}

// The line a waiting run writes; its line end comes with the next line.
std::string WaitingLine(const std::string& folder) {
    return "Waiting for another conversion into " + folder + "\u2026";
}

std::string WithoutWaitingLine(std::string log, const std::string& folder) {
    const std::string line = WaitingLine(folder) + "\n";
    const std::size_t at = log.find(line);
    if (at != std::string::npos) log.erase(at, line.size());
    return log;
}

class ResultFolderLockCliTest : public ::testing::Test {
  protected:
    // `count` templates, each with a document of its own and a static file.
    void WriteLibrary(int count) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "t%03d", i);
            const std::string n = name;
            temp.Write("lib/" + n + ".ini",
                       "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" + n +
                           ".rtf\r\n[StaticFiles]\r\n" + n + ".txt\r\n[NAME]\r\nField=" + n +
                           "\r\n");
            temp.Write("lib/" + n + ".rtf",
                       "{\\rtf1 " + n + " {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
            temp.Write("lib/" + n + ".txt", n);
        }
    }

    TempFolder temp;
};

TEST_F(ResultFolderLockCliTest, WaitsForTheRunThatHoldsTheFolderAndGoesOnWhenItEnds) {
    WriteLibrary(2);
    temp.MakeFolder("out");
    FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(temp.u16("out")), FolderLockAttempt::Taken);

#ifdef _WIN32
    LoggedRun run({"-o", "out", "lib"}, temp.path());
#else
    LoggedRun run({"-o", "out", "lib"}, temp.path(), true);
    ASSERT_TRUE(run.HoldWhenItWaitsAgain());
#endif
    EXPECT_EQ(run.ReadUntil(WaitingLine("out")), kFirstLine + WaitingLine("out"));
    EXPECT_EQ(NamesIn(temp.path() / "out"), std::vector<std::string>{});
    otherRun.Release();
#ifndef _WIN32
    run.GoOn();
#endif

    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.Log(), kFirstLine + WaitingLine("out") + "\n" +
                             "t000.ini: converted successfully\n"
                             "t001.ini: converted successfully\n"
                             "----\nConversion finished: 2 converted successfully, 0 skipped, 0 "
                             "errors\n");
    EXPECT_EQ(NamesIn(temp.path() / "out"),
              (std::vector<std::string>{"T000.RTF", "T001.RTF", "t000.txt", "t001.txt"}));
}

// Both programs wait for the test's lock, so that they start converting at
// the same moment once it is released.
TEST_F(ResultFolderLockCliTest, TwoProgramsIntoOneFolderGiveWhatTwoRunsOneAfterTheOtherGive) {
    WriteLibrary(200);
    const ProgramRun firstAlone = RunProgram(kProgram, {"-o", "alone", "lib"},
                                             {.workingFolder = temp.path(), .environment = {}});
    const ProgramRun secondAlone = RunProgram(kProgram, {"-o", "alone", "lib"},
                                              {.workingFolder = temp.path(), .environment = {}});
    ASSERT_EQ(firstAlone.exitCode, 0) << firstAlone.out;
    ASSERT_EQ(secondAlone.exitCode, 0) << secondAlone.out;
    ASSERT_EQ(secondAlone.out, firstAlone.out);

    temp.MakeFolder("together");
    FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(temp.u16("together")), FolderLockAttempt::Taken);
    LoggedRun one({"-o", "together", "lib"}, temp.path());
    LoggedRun two({"-o", "together", "lib"}, temp.path());
    EXPECT_EQ(one.ReadUntil(WaitingLine("together")), kFirstLine + WaitingLine("together"));
    EXPECT_EQ(two.ReadUntil(WaitingLine("together")), kFirstLine + WaitingLine("together"));
    otherRun.Release();

    EXPECT_EQ(one.Finish(), 0);
    EXPECT_EQ(two.Finish(), 0);
    // Each log is a whole run's, as either run alone gives it.
    EXPECT_EQ(WithoutWaitingLine(one.Log(), "together"), firstAlone.out);
    EXPECT_EQ(WithoutWaitingLine(two.Log(), "together"), firstAlone.out);
    EXPECT_EQ(FilesIn(temp, "together"), FilesIn(temp, "alone"));
    EXPECT_EQ(NamesIn(temp.path() / "together").size(), 400u);
}

}  // namespace
}  // namespace rendalix::testing
