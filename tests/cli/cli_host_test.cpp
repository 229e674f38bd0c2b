/*
 * Checks the host that a command line run hands to the converter: it takes UTF-16 log text, prints
 * it to a stream as UTF-8, and also serves the template list and result folder it was built with.
 * The tests feed it log text, call FinishOutput and compare two views of one log. The stream gets
 * "\n" where the log has "\r\n", while LogText keeps the text as it came.
 */
#include "cli/cli_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using cli::CliHost;

TEST(CliHost, PrintsTheLogAsItIsWrittenWithUnixLineEnds) {
    std::ostringstream out;
    CliHost host({}, u"out", out);

    host.SetLogText(u"Converting polish report templates:");
    host.AppendToLog(u"\r\na.ini: ");
    host.AppendToLog(u"converted successfully\r");  // a line end split over two appends
    // The leading "\n" completes the "\r" of the append before, so the pair prints as one line
    // end; the "\r" before "lone" has no "\n" after it and is printed unchanged.
    host.AppendToLog(u"\n----\rlone\u00e4");
    host.FinishOutput();

    EXPECT_EQ(
        out.str(),
        "Converting polish report templates:\na.ini: converted successfully\n----\rlone\xc3\xa4\n");
    EXPECT_EQ(U8(host.LogText()),
              "Converting polish report templates:\r\na.ini: converted "
              "successfully\r\n----\rlone\xc3\xa4");
}

TEST(CliHost, ReplacedLogIsPrintedAfterWhatWasPrinted) {
    std::ostringstream out;
    CliHost host({}, u"", out);

    host.SetLogText(u"Converting polish report templates:");
    // Replacing the log can't take back text already printed, so the stream shows both texts while
    // LogText holds the second alone.
    host.SetLogText(u"\r\nFolder for result  can't be created");
    host.FinishOutput();

    EXPECT_EQ(out.str(),
              "Converting polish report templates:\nFolder for result  can't be created\n");
    EXPECT_EQ(U8(host.LogText()), "\r\nFolder for result  can't be created");
}

TEST(CliHost, ServesItsListAndFolder) {
    std::ostringstream out;
    CliHost host({{u"a.ini", u"/t/a.ini"}, {u"b", u"b"}}, u"/r/", out);

    EXPECT_EQ(host.TemplateCount(), 2u);
    EXPECT_EQ(U8(host.TemplateAt(1).first), "b");
    EXPECT_EQ(U8(host.TemplateAt(0).second), "/t/a.ini");
    EXPECT_EQ(U8(host.ResultFolderText()), "/r/");
    EXPECT_FALSE(host.StopRequested());
}

}  // namespace
}  // namespace rendalix::testing
