// Failures a script must see: rendalix-convert says what went wrong on
// standard error and exits with 1 when a folder PATH can't be listed, and when
// its log can't be written (standard output closed, or a full device).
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

enum class Output {
    Pipe,
    Closed,
    FullDevice,
    BrokenPipe,  // a pipe whose reader has gone (`| head -c 10` once it has read enough)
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

// Runs `program` in the folder with its standard output as asked, as the
// user `runAs` when one is given.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& folder, Output output, std::optional<User> runAs) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    if (output == Output::BrokenPipe) close(outPipe[0]);
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (output == Output::Pipe || output == Output::BrokenPipe) {
            dup2(outPipe[1], STDOUT_FILENO);
        }
        if (output == Output::FullDevice) dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
        if (output == Output::Closed) close(STDOUT_FILENO);
        // Every other descriptor is closed, so none of ours takes number 1.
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
    if (output != Output::BrokenPipe) outcome.out = ReadAll(outPipe[0]);
    outcome.err = ReadAll(errPipe[0]);
    if (output != Output::BrokenPipe) close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

Outcome RunWithOutput(const std::vector<std::string>& arguments, const fs::path& folder,
                      Output output) {
    return RunProgram(kProgram, arguments, folder, output, std::nullopt);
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

class ScriptErrorsTest : public ::testing::Test {
  protected:
    ScriptErrorsTest() {
        root_.Write("lib/t.ini", kDescription);
        root_.Write("lib/t.rtf", "{\\rtf1 t}");
    }

    TempFolder root_;
};

// A folder that grants nothing can't be listed by a normal user. Root lists
// it all the same, so as root the program runs as user nobody, from a copy
// in the test's temporary folder: the build may lie where nobody can't reach
// it (a checkout in a private folder).
TEST_F(ScriptErrorsTest, AFolderThatCannotBeListedFailsTheRunAfterTheOthersAreConverted) {
    root_.Write("locked/u.ini", kDescription);
    const fs::path locked = root_.path() / "locked";
    fs::permissions(locked, fs::perms::none);
    std::string program = kProgram;
    std::optional<User> runAs;
    if (!PermissionsKeepUsOut(locked)) {
        fs::permissions(locked, fs::perms::owner_all);
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root: this user lists folders whatever their permissions, "
                            "and only root can run the program as another user";
        }
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody to run the program as";
        runAs = User{nobody->pw_uid, nobody->pw_gid};
        program = (root_.path() / "bin/rendalix-convert").string();
        fs::create_directories(root_.path() / "bin");
        fs::copy_file(kProgram, program);
        fs::permissions(root_.path(), fs::perms::all);
        for (const char* name : {"bin", "bin/rendalix-convert", "lib", "lib/t.ini", "lib/t.rtf"}) {
            fs::permissions(root_.path() / name, fs::perms::all);
        }
        fs::permissions(locked, fs::perms::none);
        if (!UserReaches(*runAs, program, root_.path())) {
            GTEST_SKIP() << "user nobody can't reach " << root_.path()
                         << " (in the temporary folder, TMPDIR), where this test, run as root, "
                            "lets nobody run a copy of the program";
        }
    }

    const Outcome outcome =
        RunProgram(program, {"-o", "result", "locked", "lib"}, root_.path(), Output::Pipe, runAs);
    fs::permissions(locked, fs::perms::owner_all);

    EXPECT_EQ(outcome.err, "rendalix-convert: folder locked can't be listed\n");
    EXPECT_EQ(outcome.out,
              "Converting polish report templates:\nt.ini: converted successfully\n----\n"
              "Conversion finished: 1 converted successfully, 0 skipped, 0 errors\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(root_.Read("result/T.RTF"), kResult);
}

// Standard output closed, a full device or a pipe nobody reads: the
// templates are converted all the same, and the message says that the log
// is lost. Nothing meant for the log lands in a file the program writes (a
// closed standard output leaves its number free for the next file opened).
TEST_F(ScriptErrorsTest, ALogThatCannotBeWrittenFailsTheRun) {
    const std::pair<Output, const char*> outputs[] = {{Output::Closed, "closed"},
                                                      {Output::FullDevice, "full device"},
                                                      {Output::BrokenPipe, "broken pipe"}};
    for (const auto& [output, name] : outputs) {
        SCOPED_TRACE(name);
        fs::remove_all(root_.path() / "result");
        const Outcome outcome = RunWithOutput({"-o", "result", "lib"}, root_.path(), output);
        EXPECT_EQ(outcome.err, "rendalix-convert: the log can't be written to standard output\n");
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(root_.Read("result/T.RTF"), kResult);
        EXPECT_EQ(SnapshotTree(root_.path() / "result").size(), 1u);
    }
    const Outcome version = RunWithOutput({"--version"}, root_.path(), Output::FullDevice);
    EXPECT_EQ(version.err, "rendalix-convert: the log can't be written to standard output\n");
    EXPECT_EQ(version.exitCode, 1);

    const Outcome written = RunWithOutput({"-o", "result", "lib"}, root_.path(), Output::Pipe);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.exitCode, 0);
}

}  // namespace
}  // namespace rendalix::testing
