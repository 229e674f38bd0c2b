// A template document that another program changes while the run converts
// it: the template fails with a reading failure and keeps no result, and the
// next template is converted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "conversion/conversion_run.h"
#include "conversion/test_host.h"
#include "conversion/tree_snapshot.h"
#include "platform/file_contents.h"
#include "platform/posix/file_context_options.h"
#include "platform/posix/read_origin.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Large enough to be mapped, which makes every later change visible in the
// bytes the conversion is using.
std::string LargeDocument(char filler) {
    std::string document = "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}";
    document.append(2 * kMiB, filler);
    return document + "}";
}

void WaitUntilChangesShow(const std::filesystem::path& file) {
    for (;;) {
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        if (platform::LaterChangesShowIn(status.st_mtim) &&
            platform::LaterChangesShowIn(status.st_ctim)) {
            return;
        }
        usleep(2000);
    }
}

void WriteInPlace(const std::string& path, off_t offset, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

struct Change {
    const char* name;
    void (*apply)(const std::string& path);
};

TEST(ChangingDocument, ADocumentChangedWhileConvertedIsAReadingFailure) {
    const Change changes[] = {
        // Another program rewrites it in place: old and new bytes would mix.
        {"rewritten in place",
         [](const std::string& path) { WriteInPlace(path, 0, LargeDocument('b')); }},
        {"cut short", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), kMiB), 0); }},
        {"grown", [](const std::string& path) { WriteInPlace(path, 3 * kMiB, "more"); }},
        {"one byte changed",
         [](const std::string& path) { WriteInPlace(path, static_cast<off_t>(kMiB), "!"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const TempFolder root;
        root.Write("templates/big.ini",
                   "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=big.rtf\r\n"
                   "[NAME]\r\nField=1\r\n");
        WaitUntilChangesShow(root.Write("templates/big.rtf", LargeDocument('a')));
        root.Write("templates/good.ini",
                   "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=good.rtf\r\n");
        root.Write("templates/good.rtf", "{\\rtf1 good}");

        TestHost host;
        host.resultFolder = root.u16("result");
        host.templates = {{u"big.ini", root.u16("templates/big.ini")},
                          {u"good.ini", root.u16("templates/good.ini")}};
        conversion::RunOptions options;
        options.files = platform::WithHomeOptions(
            {.afterMapping =
                 [&](const std::filesystem::path& path) { change.apply(path.native()); },
             .namedTemporariesOnly = false});
        conversion::RunConversion(host, options);

        EXPECT_EQ(U8(host.log),
                  "Converting polish report templates:\r\nbig.ini: failed (error reading template "
                  "file " +
                      U8(root.u16("templates")) +
                      "/BIG.RTF)\r\ngood.ini: converted successfully\r\n----\r\nConversion "
                      "finished: 1 converted successfully, 0 skipped, 1 errors");
        const TreeSnapshot result = SnapshotTree(root.path() / "result");
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result.begin()->first, "GOOD.RTF");
    }
}

}  // namespace
}  // namespace rendalix::testing
