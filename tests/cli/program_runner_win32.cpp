// RunProgram for Windows: CreateProcessW with the arguments quoted as the C
// run-time splits them, standard output and error captured in files.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "cli/program_runner.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace rendalix::testing {

namespace {

// wchar_t is 16 bits wide on Windows, so the UTF-16 units carry over one for one, surrogate pairs
// included.
std::wstring Wide(std::string_view utf8) {
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// One argument quoted so that the C run-time's splitting gives it back whole.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    // Backslashes are held back until the next character shows whether they stand before a quote.
    // For a\"b the one held backslash becomes 1 * 2 + 1 = 3, giving "a\\\"b"; before an ordinary
    // character the count stays as it was.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    quoted += L'"';
    return quoted;
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring line = Quoted(Wide(program));
    for (const std::string& argument : arguments) line += L' ' + Quoted(Wide(argument));
    return line;
}

// The environment block of this process with the changes applied.
std::wstring EnvironmentBlock(const std::map<std::string, std::optional<std::string>>& changes) {
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    // The block is a row of null-terminated strings ended by an empty one, so each step skips an
    // entry and its terminator.
    for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text = entry;
        const std::size_t equals = text.find(L'=', 1);  // "=C:=..." entries start with "="
        bool changed = false;
        // Names are compared without regard to case, as Windows treats them: a change to PATH also
        // drops an inherited Path. `equals` is the length of the name, and -1 marks the other text
        // as null-terminated.
        for (const auto& change : changes) {
            changed =
                changed || CompareStringOrdinal(text.data(), static_cast<int>(equals),
                                                Wide(change.first).c_str(), -1, TRUE) == CSTR_EQUAL;
        }
        if (!changed) block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(current);
    for (const auto& [name, value] : changes) {
        if (value) block.append(Wide(name) + L"=" + Wide(*value)).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// The TRUE in the security attributes makes the handle inheritable; without it the child could not
// use the handle as a standard stream.
HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("can't open " + path.string());
    return file;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSettings& settings) {
    const TempFolder capture;
    const HANDLE in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = InheritableFile(capture.path() / "out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = InheritableFile(capture.path() / "err", GENERIC_WRITE, CREATE_ALWAYS);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // Not const, because CreateProcessW may write into the command line buffer.
    std::wstring commandLine = CommandLine(program, arguments);
    std::wstring environment = EnvironmentBlock(settings.environment);
    const std::wstring workingFolder = settings.workingFolder.wstring();
    PROCESS_INFORMATION process{};
    // With no separate application name, the first quoted part of the command line picks the
    // program. TRUE passes the inheritable handles on, and CREATE_UNICODE_ENVIRONMENT is needed
    // because the block holds wide characters.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(),
                       workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
    // The child has its own copies by now. Closing ours before the check below releases them
    // whether or not the start succeeded.
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) throw std::runtime_error("can't start " + program);

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ProgramRun run;
    // Codes above the range of int turn negative: 0xC0000005, an access violation, reads as
    // -1073741819.
    run.exitCode =
        GetExitCodeProcess(process.hProcess, &exitCode) ? static_cast<int>(exitCode) : -1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Read only after the wait, when the program has finished writing.
    run.out = ReadWhole(capture.path() / "out");
    run.err = ReadWhole(capture.path() / "err");
    return run;
}

}  // namespace rendalix::testing
