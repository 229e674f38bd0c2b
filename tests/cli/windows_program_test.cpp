// rendalix-convert.exe in what only Windows has: started without a standard
// output handle, and temporary files that a killed run left in the result
// folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/program_runner.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

const char kDescription[] =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n";
const char kDocument[] = "{\\rtf1 x}";
const char kResult[] =
    "{\\rtf1 x{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=t.rtf;]"
    "{\\*\\bkmkend GENERAL_PROPERTIES}}";
const char kLogLost[] = "rendalix-convert: the log can't be written to standard output\n";

fs::path ConvertProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).replace_filename("rendalix-convert.exe");
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
    DWORD exitCode = 0;
    std::string err;
};

// Runs the program in the folder with the given standard output handle (no
// handle, or an invalid one) and standard error captured in a file. It gets
// no console, which would otherwise stand in for a missing handle.
Outcome RunWithOutputHandle(const std::wstring& arguments, const fs::path& folder, HANDLE out) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const TempFolder capture;
    const fs::path errFile = capture.path() / "err.txt";
    const HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (err == INVALID_HANDLE_VALUE) throw std::runtime_error("can't open err.txt");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = L"\"" + ConvertProgram().wstring() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                       nullptr, folder.c_str(), &startup, &process);
    CloseHandle(err);
    if (!started) throw std::runtime_error("can't start rendalix-convert.exe");
    WaitForSingleObject(process.hProcess, INFINITE);
    Outcome outcome;
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    outcome.err = ReadWhole(errFile);
    return outcome;
}

// No standard output at all: the templates are converted all the same, and
// the run fails as with a full device, saying that the log is lost.
TEST(WindowsProgramTest, ConvertsWithoutAStandardOutput) {
    TempFolder temp;
    temp.Write("lib/t.ini", kDescription);
    temp.Write("lib/t.rtf", kDocument);
    for (const HANDLE out : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
        SCOPED_TRACE(out == nullptr ? "no handle" : "invalid handle");
        fs::remove_all(temp.path() / "out");
        const Outcome outcome = RunWithOutputHandle(L"-o out lib", temp.path(), out);
        EXPECT_EQ(outcome.err, kLogLost);
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(temp.Read("out/T.RTF"), kResult);
        EXPECT_EQ(
            std::distance(fs::directory_iterator(temp.path() / "out"), fs::directory_iterator()),
            1);
    }
    const Outcome version = RunWithOutputHandle(L"--version", temp.path(), nullptr);
    EXPECT_EQ(version.err, kLogLost);
    EXPECT_EQ(version.exitCode, 1u);
}

// A temporary file that no program holds is what a killed run leaves (see the
// platform tests); the next run into the folder removes it, and leaves one
// that another program holds open.
TEST(WindowsProgramTest, ARunRemovesTheTemporaryFilesThatAKilledRunLeft) {
    TempFolder temp;
    temp.Write("lib/t.ini", kDescription);
    temp.Write("lib/t.rtf", kDocument);
    temp.Write("out/.rendalix-0123456789abcdef.tmp", "{\\rtf1 half");
    temp.Write("out/.rendalix-fedcba9876543210.tmp", "held");
    const HANDLE held =
        CreateFileW((temp.path() / "out/.rendalix-fedcba9876543210.tmp").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ProgramRun run = RunProgram(ConvertProgram().string(), {"-o", "out", "lib"},
                                      ProgramSettings{temp.path(), {}});
    CloseHandle(held);

    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(temp.Read("out/T.RTF"), kResult);
    EXPECT_FALSE(temp.Exists("out/.rendalix-0123456789abcdef.tmp"));
    EXPECT_EQ(temp.Read("out/.rendalix-fedcba9876543210.tmp"), "held");
}

}  // namespace
}  // namespace rendalix::testing
