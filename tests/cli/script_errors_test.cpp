// Failures a script must see, row by row of the exit statuses the README
// gives for rendalix-convert and rendalix-convert --check: what each says on
// standard error, and its exit status, with standard output and standard
// error closed, on a full device or a pipe whose reader has gone, and with a
// folder PATH that can't be listed.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;

// Where a standard stream of the program goes.
enum class Output {
    Pipe,
    Closed,
    FullDevice,
    BrokenPipe,  // a pipe whose reader has gone (`| head -c 10` once it has read enough)
};

struct Streams {
    Output out = Output::Pipe;
    Output err = Output::Pipe;
};

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// Another user to run a program as.
struct User {
    uid_t uid;
    gid_t gid;
};

// Takes on the user in a child process, with no other groups.
bool BecomeUser(const User& user) {
    return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

// In the child: puts the stream `fd` where `output` says, `pipeEnd` being the
// writing end of its pipe.
void Redirect(int fd, Output output, int pipeEnd) {
    switch (output) {
        case Output::Pipe:
        case Output::BrokenPipe:
            dup2(pipeEnd, fd);
            break;
        case Output::FullDevice:
            dup2(open("/dev/full", O_WRONLY), fd);
            break;
        case Output::Closed:
            close(fd);
            break;
    }
}

// What the parent reads of a stream: all of it, or nothing once its reader
// has gone.
std::string Collect(Output output, int pipeEnd) {
    if (output == Output::BrokenPipe) return "";
    std::string bytes = ReadAll(pipeEnd);
    close(pipeEnd);
    return bytes;
}

// Runs `program` in the folder with its standard streams as asked, as the
// user `runAs` when one is given.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& folder, Streams streams, std::optional<User> runAs) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    if (streams.out == Output::BrokenPipe) close(outPipe[0]);
    if (streams.err == Output::BrokenPipe) close(errPipe[0]);
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        Redirect(STDOUT_FILENO, streams.out, outPipe[1]);
        Redirect(STDERR_FILENO, streams.err, errPipe[1]);
        // Every other descriptor is closed, so none of ours takes number 1 or 2.
        for (int fd = STDERR_FILENO + 1; fd < 64; ++fd) close(fd);
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (runAs && !BecomeUser(*runAs)) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome outcome;
    outcome.out = Collect(streams.out, outPipe[0]);
    outcome.err = Collect(streams.err, errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

Outcome RunWithStreams(const std::vector<std::string>& arguments, const fs::path& folder,
                       Streams streams) {
    return RunProgram(kProgram, arguments, folder, streams, std::nullopt);
}

// Whether this process is kept out of a folder that grants nobody anything;
// root, and any user allowed to pass over permissions, is not.
bool PermissionsKeepUsOut(const fs::path& folder) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return errno == EACCES;
    closedir(listing);
    return false;
}

// Whether the user can run the program and write into the folder, tried in a
// child process that takes on that user.
bool UserReaches(const User& user, const std::string& program, const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        if (!BecomeUser(user)) _exit(1);
        const bool reached =
            access(program.c_str(), X_OK) == 0 && access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
        _exit(reached ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string kDescription =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n";
const std::string kResult =
    "{\\rtf1 t{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=t.rtf;]"
    "{\\*\\bkmkend GENERAL_PROPERTIES}}";
const std::string kLog =
    "Converting polish report templates:\nt.ini: converted successfully\n----\n"
    "Conversion finished: 1 converted successfully, 0 skipped, 0 errors\n";
const std::string kFailedLog =
    "Converting polish report templates:\nf.ini: failed (template file failing/GONE.RTF doesn't "
    "exist)\n----\nConversion finished: 0 converted successfully, 0 skipped, 1 errors\n";
const std::string kSoundLine =
    "res/T.RTF: sound (GENERAL_PROPERTIES, 0 bookmarks with lines, 0 other bookmarks)\n";
const std::string kSoundFindings = kSoundLine + "Checked 1 document: 1 sound, 0 with findings\n";

// "rendalix-convert: " and the message, as a line on standard error.
std::string Said(const std::string& message) {
    return "rendalix-convert: " + message + "\n";
}

std::string UsageSaid(const std::string& message) {
    return Said(message) + "Try 'rendalix-convert --help'.\n";
}

// A folder that can't be listed by the user who runs the program: the
// program to run and as whom, or why that can't be arranged.
struct LockedFolder {
    std::string program = kProgram;
    std::optional<User> runAs;
    std::string whyNot;  // the skip message, when not empty
};

// Takes every permission from `locked`. A normal user can't list it then;
// root lists it all the same, so as root the program runs as user nobody,
// from a copy in the test's temporary folder (the build may lie where nobody
// can't reach it: a checkout in a private folder), on the `reachable` files
// of `root`.
LockedFolder LockFolder(const TempFolder& root, const fs::path& locked,
                        const std::vector<std::string>& reachable) {
    LockedFolder setup;
    fs::permissions(locked, fs::perms::none);
    if (PermissionsKeepUsOut(locked)) return setup;
    fs::permissions(locked, fs::perms::owner_all);
    if (geteuid() != 0) {
        setup.whyNot =
            "needs root: this user lists folders whatever their permissions, and only root can "
            "run the program as another user";
        return setup;
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        setup.whyNot = "there is no user nobody to run the program as";
        return setup;
    }
    setup.runAs = User{nobody->pw_uid, nobody->pw_gid};
    setup.program = (root.path() / "bin/rendalix-convert").string();
    fs::create_directories(root.path() / "bin");
    fs::copy_file(kProgram, setup.program);
    fs::permissions(root.path(), fs::perms::all);
    fs::permissions(root.path() / "bin", fs::perms::all);
    fs::permissions(setup.program, fs::perms::all);
    for (const std::string& name : reachable) fs::permissions(root.path() / name, fs::perms::all);
    fs::permissions(locked, fs::perms::none);
    if (!UserReaches(*setup.runAs, setup.program, root.path())) {
        setup.whyNot = "user nobody can't reach " + root.path().string() +
                       " (in the temporary folder, TMPDIR), where this test, run as root, lets "
                       "nobody run a copy of the program";
    }
    return setup;
}

class ScriptErrorsTest : public ::testing::Test {
  protected:
    ScriptErrorsTest() {
        root_.Write("lib/t.ini", kDescription);
        root_.Write("lib/t.rtf", "{\\rtf1 t}");
        root_.Write("failing/f.ini",
                    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=gone.rtf\r\n");
        root_.Write("res/T.RTF", kResult);
    }

    TempFolder root_;
};

TEST_F(ScriptErrorsTest, AFolderThatCannotBeListedFailsTheRunAfterTheOthersAreConverted) {
    root_.Write("locked/u.ini", kDescription);
    const LockedFolder setup =
        LockFolder(root_, root_.path() / "locked", {"lib", "lib/t.ini", "lib/t.rtf"});
    if (!setup.whyNot.empty()) GTEST_SKIP() << setup.whyNot;

    const Outcome outcome =
        RunProgram(setup.program, {"-o", "result", "lib", "locked"}, root_.path(), {}, setup.runAs);
    fs::permissions(root_.path() / "locked", fs::perms::owner_all);

    EXPECT_EQ(outcome.err, Said("folder locked can't be listed"));
    EXPECT_EQ(outcome.out, kLog);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(root_.Read("result/T.RTF"), kResult);
}

TEST_F(ScriptErrorsTest, AFolderThatCannotBeListedFailsTheCheckAfterTheOthersAreChecked) {
    root_.Write("locked/U.RTF", kResult);
    const LockedFolder setup = LockFolder(root_, root_.path() / "locked", {"res", "res/T.RTF"});
    if (!setup.whyNot.empty()) GTEST_SKIP() << setup.whyNot;

    const Outcome outcome =
        RunProgram(setup.program, {"--check", "res", "locked"}, root_.path(), {}, setup.runAs);
    fs::permissions(root_.path() / "locked", fs::perms::owner_all);

    EXPECT_EQ(outcome.err, Said("folder locked can't be listed"));
    EXPECT_EQ(outcome.out, kSoundFindings);
    EXPECT_EQ(outcome.exitCode, 1);
}

// Every exit status of both commands, with the streams each row needs. A
// stream that fails loses what the program says there, but never its exit
// status; nothing meant for a stream lands in a file the program writes (a
// closed stream leaves its number free for the next file opened).
struct ExitRow {
    const char* name;
    std::vector<std::string> arguments;
    Streams streams;
    int exitCode;
    std::string err;       // what standard error says (nothing when it fails)
    std::string out = "";  // what standard output says; "*": not compared
};

const Streams kOutClosed{.out = Output::Closed};
const Streams kOutFull{.out = Output::FullDevice};
const Streams kOutGone{.out = Output::BrokenPipe};
const Streams kErrClosed{.err = Output::Closed};
const Streams kErrFull{.err = Output::FullDevice};
const Streams kErrGone{.err = Output::BrokenPipe};

const std::string kLogLost = Said("the log can't be written to standard output");

std::vector<ExitRow> ConvertRows() {
    return {
        {"no template failed", {"-o", "result", "lib"}, {}, 0, "", kLog},
        {"a template failed", {"-o", "result", "failing"}, {}, 1, "", kFailedLog},
        {"the result folder can't be created",
         {"-o", "lib/t.ini/result", "lib"},
         {},
         1,
         "",
         "Converting polish report templates:\nFolder for result lib/t.ini/result can't be "
         "created\n"},
        {"the log on a closed standard output", {"-o", "result", "lib"}, kOutClosed, 1, kLogLost},
        {"the log on a full device", {"-o", "result", "lib"}, kOutFull, 1, kLogLost},
        {"the log to a pipe whose reader has gone", {"-o", "result", "lib"}, kOutGone, 1, kLogLost},
        {"the log on standard error (--report -), closed",
         {"-o", "result", "--report", "-", "lib"},
         kErrClosed,
         1,
         "",
         "*"},
        {"the log on standard error (--report -), a full device",
         {"-o", "result", "--report", "-", "lib"},
         kErrFull,
         1,
         "",
         "*"},
        {"the log on standard error (--report -), a pipe whose reader has gone",
         {"-o", "result", "--report", "-", "lib"},
         kErrGone,
         1,
         "",
         "*"},
        {"the report on a full device (--report -)",
         {"-o", "result", "--report", "-", "lib"},
         kOutFull,
         1,
         kLog + Said("the report can't be written to standard output")},
        {"the report on a closed standard output (--report -)",
         {"-o", "result", "--report", "-", "lib"},
         kOutClosed,
         1,
         kLog + Said("the report can't be written to standard output")},
        {"the report into a folder that doesn't exist",
         {"-o", "result", "--report", "nowhere/r.json", "lib"},
         {},
         1,
         Said("the report can't be written to nowhere/r.json"),
         kLog},
        {"standard error full, where nothing goes", {"-o", "result", "lib"}, kErrFull, 0, "", kLog},
        {"a failed template with standard error closed",
         {"-o", "result", "failing"},
         kErrClosed,
         1,
         "",
         kFailedLog},
        {"wrong arguments", {"--fast", "lib"}, {}, 2, UsageSaid("unknown option: --fast")},
        {"wrong arguments, standard error full", {"--fast", "lib"}, kErrFull, 2, ""},
        {"a path that names nothing",
         {"-o", "result", "lib", "gone"},
         {},
         2,
         UsageSaid("no such file or folder: gone")},
        {"--version", {"--version"}, {}, 0, "", "rendalix-convert 1.0.0\n"},
        {"--version on a full device", {"--version"}, kOutFull, 1, kLogLost},
        {"--help on a closed standard output", {"--help"}, kOutClosed, 1, kLogLost},
    };
}

std::vector<ExitRow> CheckRows() {
    const std::string findingsLost = Said("the findings can't be written to standard output");
    const std::string noGeneral =
        "lib/t.rtf: no GENERAL_PROPERTIES bookmark\nChecked 1 document: 0 sound, 1 with findings\n";
    return {
        {"every document sound", {"--check", "res"}, {}, 0, "", kSoundFindings},
        {"findings", {"--check", "lib/t.rtf"}, {}, 1, "", noGeneral},
        {"sound, the findings on a closed standard output",
         {"--check", "res"},
         kOutClosed,
         1,
         findingsLost},
        {"sound, the findings on a full device", {"--check", "res"}, kOutFull, 1, findingsLost},
        {"sound, the findings to a pipe whose reader has gone",
         {"--check", "res"},
         kOutGone,
         1,
         findingsLost},
        {"sound, the findings on standard error (--report -), closed",
         {"--check", "--report", "-", "res"},
         kErrClosed,
         1,
         "",
         "*"},
        {"sound, the findings on standard error (--report -), a full device",
         {"--check", "--report", "-", "res"},
         kErrFull,
         1,
         "",
         "*"},
        {"sound, the report on a full device (--report -)",
         {"--check", "--report", "-", "res"},
         kOutFull,
         1,
         kSoundFindings + Said("the report can't be written to standard output")},
        {"sound, the report into a folder that doesn't exist",
         {"--check", "--report", "nowhere/r.json", "res"},
         {},
         1,
         Said("the report can't be written to nowhere/r.json"),
         kSoundFindings},
        {"sound, standard error full, where nothing goes",
         {"--check", "res"},
         kErrFull,
         0,
         "",
         kSoundFindings},
        {"wrong arguments",
         {"--check", "--fast", "res"},
         {},
         2,
         UsageSaid("unknown option: --fast")},
        {"a path that names nothing",
         {"--check", "res", "gone"},
         {},
         2,
         UsageSaid("no such file or folder: gone")},
    };
}

void ExpectRows(const TempFolder& root, const std::vector<ExitRow>& rows) {
    for (const ExitRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(root.path() / "result");
        const Outcome outcome = RunWithStreams(row.arguments, root.path(), row.streams);
        EXPECT_EQ(outcome.exitCode, row.exitCode);
        EXPECT_EQ(outcome.err, row.err);
        if (row.out != "*") {
            EXPECT_EQ(outcome.out, row.out);
        }
        // Whatever became of the streams, the run went to its end.
        const std::vector<std::string>& arguments = row.arguments;
        if (row.exitCode != 2 && arguments.size() > 2 && arguments[1] == "result" &&
            arguments.back() == "lib") {
            EXPECT_EQ(root.Read("result/T.RTF"), kResult);
            EXPECT_EQ(SnapshotTree(root.path() / "result").size(), 1u);
        }
        std::vector<std::string> names = NamesIn(root.path());
        std::erase(names, "result");
        EXPECT_EQ(names, (std::vector<std::string>{"failing", "lib", "res"}));
        EXPECT_EQ(root.Read("lib/t.rtf"), "{\\rtf1 t}");
        EXPECT_EQ(root.Read("res/T.RTF"), kResult);
    }
}

TEST_F(ScriptErrorsTest, EveryExitStatusOfAConversion) {
    ExpectRows(root_, ConvertRows());
}

TEST_F(ScriptErrorsTest, EveryExitStatusOfACheck) {
    ExpectRows(root_, CheckRows());
}

}  // namespace
}  // namespace rendalix::testing
