// rendalix-convert.exe in what only Windows has: a console window, started
// without a standard output handle, temporary files that a killed run left in
// the result folder, links in the result folder, and the forms of a path.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_runner.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"
#include "support/win32_test_link.h"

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

bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

// The text of a console screen up to the cursor's line, one string a line,
// the blanks that fill each line cut off.
std::vector<std::string> ScreenLines(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return {"<no screen>"};
    std::vector<std::string> lines;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()),
                                         COORD{0, y}, &read)) {
            return {"<screen not readable>"};
        }
        std::wstring_view text(row.data(), read);
        while (text.ends_with(L' ')) text.remove_suffix(1);
        lines.push_back(platform::Utf16ToUtf8(std::u16string(text.begin(), text.end())));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A console window of this process's own while it lives (the program run in
// it shares it); the standard handles of before are put back at the end.
class OwnConsoleWindow {
  public:
    OwnConsoleWindow()
        : in_(GetStdHandle(STD_INPUT_HANDLE)),
          out_(GetStdHandle(STD_OUTPUT_HANDLE)),
          err_(GetStdHandle(STD_ERROR_HANDLE)) {
        FreeConsole();
        if (!AllocConsole()) return;
        screen_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~OwnConsoleWindow() {
        if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
        FreeConsole();
        SetStdHandle(STD_INPUT_HANDLE, in_);
        SetStdHandle(STD_OUTPUT_HANDLE, out_);
        SetStdHandle(STD_ERROR_HANDLE, err_);
    }
    OwnConsoleWindow(const OwnConsoleWindow&) = delete;
    OwnConsoleWindow& operator=(const OwnConsoleWindow&) = delete;

    HANDLE screen() const { return screen_; }

  private:
    HANDLE in_;
    HANDLE out_;
    HANDLE err_;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// Started in a console window, the program prints its log there as Unicode:
// letters of any script appear as they are, whatever the console's code page.
TEST(WindowsConsoleTest, TheLogReachesAConsoleWindowWhole) {
    if (UnderWine() && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
        GTEST_SKIP() << "Wine's console window needs a display (scripts/test-windows runs this "
                        "test under Xvfb)";
    }
    TempFolder temp;
    temp.Write("Szablony ąę/żółw.ini", kDescription);
    temp.Write("Szablony ąę/t.rtf", kDocument);
    const OwnConsoleWindow console;
    ASSERT_NE(console.screen(), INVALID_HANDLE_VALUE);

    std::wstring commandLine =
        L"\"" + ConvertProgram().wstring() + L"\" -o out \"Szablony \u0105\u0119\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               temp.path().c_str(), &startup, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(ScreenLines(console.screen()),
              (std::vector<std::string>{
                  "Converting polish report templates:", "żółw.ini: converted successfully", "----",
                  "Conversion finished: 1 converted successfully, 0 skipped, 0 errors"}));
    EXPECT_EQ(temp.Read("out/T.RTF"), kResult);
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

// Links in the result folder, at a result's name and as the subfolder a static
// file goes to, both leading outside: nothing is written where they lead.
TEST(WindowsProgramTest, NothingIsWrittenThroughLinksInTheResultFolder) {
    TempFolder temp;
    temp.Write("lib/t.ini",
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n"
               "[StaticFiles]\r\nsub\\logo.svg\r\n");
    temp.Write("lib/t.rtf", kDocument);
    temp.Write("lib/sub/logo.svg", "<svg/>");
    temp.MakeFolder("outside");
    temp.MakeFolder("out");
    const TestLink result(temp.path() / "out/T.RTF", temp.path() / "outside", true);
    const TestLink subfolder(temp.path() / "out/sub", temp.path() / "outside", true);
    if (!result.made() || !subfolder.made()) GTEST_SKIP() << "symbolic links can't be made here";

    const ProgramRun run = RunProgram(ConvertProgram().string(), {"-o", "out", "lib"},
                                      ProgramSettings{temp.path(), {}});

    EXPECT_EQ(run.out,
              "Converting polish report templates:\n"
              "t.ini: failed (error creating result template file out\\T.RTF)\n----\n"
              "Conversion finished: 0 converted successfully, 0 skipped, 1 errors\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(fs::is_empty(temp.path() / "outside"));
}

// A file by its exact name, through the extended-length form: a plain path
// would reach the device "NUL" instead.
void WriteExactly(const fs::path& path, std::string_view bytes) {
    std::ofstream out(fs::path(L"\\\\?\\" + path.native()), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("can't write " + path.string());
}

std::string ReadExactly(const fs::path& path) {
    return ReadWhole(fs::path(L"\\\\?\\" + path.native()));
}

// The templates and result folders named in every form a Windows user may
// write them: relative, drive-relative, rooted without a drive, with "." and
// "..", and in the extended-length form. Each reaches the files named like
// devices as the files they are, as on Linux.
TEST(WindowsProgramTest, EveryFormOfAPathReachesFilesNamedLikeDevices) {
    TempFolder temp;
    temp.MakeFolder("lib");
    WriteExactly(temp.path() / "lib" / "CON.ini",
                 "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=con.rtf\r\n"
                 "[StaticFiles]\r\nNUL\r\n");
    WriteExactly(temp.path() / "lib" / "con.rtf", kDocument);
    WriteExactly(temp.path() / "lib" / "NUL", "nul");
    const std::string folder = temp.path().string();
    const std::string drive = folder.substr(0, 2);
    ASSERT_EQ(drive[1], ':') << folder;

    const std::vector<std::pair<std::string, std::string>> forms = {
        {"lib", "out"},
        {drive + "lib", drive + "out"},
        {folder.substr(2) + "\\lib", folder.substr(2) + "\\out"},
        {"sub\\..\\.\\lib\\", ".\\x\\..\\out"},
        {"\\\\?\\" + folder + "\\lib", "\\\\?\\" + folder + "\\out"},
    };
    for (const auto& [templates, result] : forms) {
        SCOPED_TRACE(templates + " -o " + result);
        const ProgramRun run = RunProgram(ConvertProgram().string(), {"-o", result, templates},
                                          ProgramSettings{temp.path(), {}});

        EXPECT_EQ(run.out,
                  "Converting polish report templates:\nCON.ini: converted successfully\n----\n"
                  "Conversion finished: 1 converted successfully, 0 skipped, 0 errors\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadExactly(temp.path() / "out" / "CON.RTF"),
                  "{\\rtf1 x{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;"
                  "TemplateRTF=con.rtf;StaticFiles=NUL;]{\\*\\bkmkend GENERAL_PROPERTIES}}");
        EXPECT_EQ(ReadExactly(temp.path() / "out" / "NUL"), "nul");
        DeleteFileW((L"\\\\?\\" + (temp.path() / "out" / "CON.RTF").native()).c_str());
        DeleteFileW((L"\\\\?\\" + (temp.path() / "out" / "NUL").native()).c_str());
    }
}

}  // namespace
}  // namespace rendalix::testing
