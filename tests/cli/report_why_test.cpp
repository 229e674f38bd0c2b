// The run report says why a template failed and why a static file was not
// copied, in the operating system's words and with a code that is the same
// everywhere, while the log keeps its texts.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/convert_program.h"
#include "cli/program_runner.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

#ifdef _WIN32
// The system's words for an error, as FormatMessageW gives them (Windows and
// Wine word them differently), without the line end.
std::string SystemWords(DWORD error) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `buffer`, hence the cast of a pointer to the pointer and the LocalFree. IGNORE_INSERTS
    // leaves placeholders such as %1 as they are, since no arguments are passed.
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text(buffer, buffer + length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
        text.pop_back();
    }
    return U8(text);
}
const std::string kNotFound = SystemWords(ERROR_FILE_NOT_FOUND);
const std::string kInTheWay = SystemWords(ERROR_ALREADY_EXISTS);
const std::string kAccessDenied = SystemWords(ERROR_ACCESS_DENIED);
const std::string kOutOfMemory = SystemWords(ERROR_NOT_ENOUGH_MEMORY);
// Fixed words, not a system message, unlike the constants above.
const std::string kNotARegularFile = "not a regular file";
#else
// strerror()'s words.
const std::string kNotFound = "No such file or directory";
// A folder at the result's path gives a different system error here than on Windows, so only the
// words differ between the platforms; the code in the report is "in-the-way" on both.
const std::string kInTheWay = "Is a directory";
const std::string kNotARegularFile = "Is a directory";
const std::string kOutOfMemory = "Cannot allocate memory";
#endif

// A description naming one template document, with a [NAME] section to match the bookmark in
// kDocument. `staticFiles` holds one name a line, parted by \r\n; when it is empty the whole
// [StaticFiles] section is left out.
std::string Ini(const std::string& document, const std::string& staticFiles = "") {
    std::string ini =
        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" + document +
        "\r\n[NAME]\r\nField=Name\r\n";
    if (!staticFiles.empty()) ini += "[StaticFiles]\r\n" + staticFiles + "\r\n";
    return ini;
}

// Makes the file `size` bytes long without writing them (a sparse file).
void Lengthen(const fs::path& file, std::uintmax_t size) {
#ifdef _WIN32
    // The C run-time's resize stops at 2 GB or so under Wine; the system's does not.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT only leaves this function; the calling test goes on with the file at its old
    // length.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts or extends the file at the current file pointer, so the pointer has to be
    // moved first.
    EXPECT_TRUE(SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle));
    CloseHandle(handle);
#else
    fs::resize_file(file, size);
#endif
}

const std::string kDocument = "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}";

// Each test lays out lib in `temp`, then calls ConvertWithReport, which returns the entry of the
// single template and leaves the log in `log`.
class ReportWhyTest : public ::testing::Test {
  protected:
    // Converts lib into out with a report on standard output; the report's
    // only template.
    Json ConvertWithReport(int expectedExit = 1) {
        const ProgramRun run = RunProgram(kProgram, {"-o", "out", "--report", "-", "lib"},
                                          {.workingFolder = temp.path(), .environment = {}});
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        // The report takes standard output here ("--report -"), so the log is read from standard
        // error.
        log = run.err;
        // The parse throws on anything before or after the JSON, so a stray line on standard
        // output fails the test too.
        const Json report = Json::parse(run.out);
        EXPECT_EQ(report["templates"].size(), 1u);
        return report["templates"][0];
    }

    // Tests compare the whole object, so an extra or absent key in "why" counts as a difference.
    static Json Why(const std::string& code, const std::string& text) {
        return Json{{"code", code}, {"text", text}};
    }

    TempFolder temp;
    std::string log;
};

TEST_F(ReportWhyTest, AFailedTemplateSaysWhyAndTheLogStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> make;
        std::string logReason;  // the log's text, the same as ever
        Json why;
    };
    // Reasons show the template document and the result in capitals, whatever the description's
    // spelling: gone.rtf is reported as GONE.RTF, while t.ini keeps its own case.
    const std::vector<Case> cases = {
        {"a document that isn't there",
         [](const TempFolder& temp) { temp.Write("lib/t.ini", Ini("gone.rtf")); },
         "failed (template file lib" + kSep + "GONE.RTF doesn't exist)",
         Why("not-found", kNotFound)},
        {"a description larger than the machine's memory (a sparse file)",
         [](const TempFolder& temp) {
             // The description is written first and then stretched to 2^40 bytes, 1 TiB, more than
             // can be read into memory. Being sparse, it takes up next to no disk space.
             Lengthen(temp.Write("lib/t.ini", Ini("t.rtf")), std::uintmax_t{1} << 40);
         },
         "failed (error reading description file lib" + kSep + "t.ini)",
         Why("out-of-memory", kOutOfMemory)},
        {"a folder in the result's place",
         [](const TempFolder& temp) {
             temp.Write("lib/t.ini", Ini("t.rtf"));
             temp.Write("lib/t.rtf", kDocument);
             // The folder carries the result's name in capitals, T.RTF, as the converter writes
             // it, so on a case-sensitive file system it really stands in the way.
             temp.MakeFolder("out/T.RTF");
         },
         "failed (error creating result template file out" + kSep + "T.RTF)",
         Why("in-the-way", kInTheWay)},
#ifdef _WIN32
        {"a read-only result",
         [](const TempFolder& temp) {
             temp.Write("lib/t.ini", Ini("t.rtf"));
             temp.Write("lib/t.rtf", kDocument);
             const fs::path result = temp.Write("out/T.RTF", "old");
             SetFileAttributesW(result.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "failed (error creating result template file out" + kSep + "T.RTF)",
         Why("permission-denied", kAccessDenied)},
#else
        {"a document name longer than a name may be",
         [](const TempFolder& temp) {
             // 300 letters and ".rtf" make 304 characters, above the 255 bytes that common Linux
             // file systems allow for a name. The log has the same words as for an absent file;
             // only "why" tells the two apart.
             temp.Write("lib/t.ini", Ini(std::string(300, 'n') + ".rtf"));
         },
         "failed (template file lib" + kSep + std::string(300, 'N') + ".RTF doesn't exist)",
         Why("name-too-long", "File name too long")},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one temporary folder, so what the last one left in lib and out must go
        // before the next is laid out.
        fs::remove_all(temp.path() / "lib");
        fs::remove_all(temp.path() / "out");
        c.make(temp);
        const Json report = ConvertWithReport();
        EXPECT_EQ(report["outcome"], "failed");
        EXPECT_EQ(report["reason"], c.logReason);
        EXPECT_EQ(report["why"], c.why);
        // The log line is the description's name followed by the very text that the report gives
        // as "reason".
        EXPECT_NE(log.find("t.ini: " + c.logReason + "\n"), std::string::npos) << log;
    }
}

TEST_F(ReportWhyTest, AStaticFileNotCopiedSaysWhy) {
    // Three outcomes in one list: a folder, a file whose parent folder is absent, and a good file
    // placed last to show that copying goes on after the first two.
    temp.Write("lib/t.ini", Ini("t.rtf", "folder\r\nsub\\missing-folder.txt\r\nlogo.svg"));
    temp.Write("lib/t.rtf", kDocument);
    temp.MakeFolder("lib/folder");
    temp.Write("lib/logo.svg", "<svg/>");

    // Static files that can't be copied don't fail the run, so exit code 0 is expected.
    const Json report = ConvertWithReport(0);

    EXPECT_FALSE(report.contains("why"));
    EXPECT_EQ(report["staticFiles"],
              Json::parse(R"([{"name": "folder", "outcome": "not-copied", "why": )" +
                          Why("not-a-regular-file", kNotARegularFile).dump() +
                          R"(}, {"name": "sub\\missing-folder.txt", "outcome": "not-copied"},
                              {"name": "logo.svg", "outcome": "copied"}])"));
}

#ifndef _WIN32
// A small file system of its own, where root may mount one; unmounted at the end.
class SmallFileSystem {
  public:
    // The folder is created either way, so when the mount is refused `where` remains as an
    // ordinary empty folder that the test can still use.
    explicit SmallFileSystem(const fs::path& where) : where_(where) {
        fs::create_directories(where);
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem() {
        // MNT_DETACH takes the mount out of the tree even while something still uses it, so a
        // plain busy error can't leave it behind.
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same place a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

  private:
    fs::path where_;
    bool mounted_ = false;
};

// A full device where the test may mount one, else a folder it may not
// write in: the report says which.
TEST_F(ReportWhyTest, AResultThatCannotBeWrittenSaysWhetherTheDeviceIsFullOrShut) {
    temp.Write("lib/t.ini", Ini("t.rtf"));
    // 256 * 1024 letters are four times the 64k of the small file system, so the result can't fit
    // there.
    temp.Write("lib/t.rtf", "{\\rtf1 " + std::string(256 * 1024, 'x') + "}");
    // A local of the test, so it is unmounted before the fixture's `temp` is destroyed.
    const SmallFileSystem small(temp.path() / "out");
    Json why;
    if (small.mounted()) {
        why = Why("no-space", "No space left on device");
    } else if (geteuid() != 0) {
        // Without the write permission no file can be created in the folder. Root is not bound by
        // this, which is why the branch asks for another user.
        fs::permissions(temp.path() / "out", fs::perms::owner_read | fs::perms::owner_exec);
        why = Why("permission-denied", "Permission denied");
    } else {
        GTEST_SKIP() << "root can't mount a small file system here, and writes in any folder";
    }

    const Json report = ConvertWithReport();

    EXPECT_EQ(report["reason"], "failed (error creating result template file out/T.RTF)");
    EXPECT_EQ(report["why"], why);
    // Gives the write permission back, without which an ordinary user could not remove anything
    // from the folder.
    fs::permissions(temp.path() / "out", fs::perms::owner_all);
}

TEST_F(ReportWhyTest, ADocumentShutToUsReadsAsMissingInTheLogAndSaysSoInTheReport) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file (CI runs as root)";
    temp.Write("lib/t.ini", Ini("t.rtf"));
    const fs::path document = temp.Write("lib/t.rtf", kDocument);
    // The file is still listed in lib and only opening it fails. That separates a shut document
    // from an absent one, which the log's "doesn't exist" does not.
    fs::permissions(document, fs::perms::none);

    const Json report = ConvertWithReport();

    EXPECT_EQ(report["reason"], "failed (template file lib/T.RTF doesn't exist)");
    EXPECT_EQ(report["why"], Why("permission-denied", "Permission denied"));
}
#endif

}  // namespace
}  // namespace rendalix::testing
