// CONVERT! through the dialog: the log the user reads, the result files,
// and what happens when the user acts while a run pumps events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "app/app_test_support.h"
#include "platform/folder_lock.h"

namespace rendalix::testing {
namespace {

class ConvertCommandTest : public DialogTest {
  protected:
    ConvertCommandTest() { Find<QLineEdit>(dialog, 1004)->setText(ToQ(folder.path() / "out")); }

    void ChooseTemplateFolder(const std::filesystem::path& templates) {
        shell.folderAnswers.push_back(ToQ(templates));
        Click(dialog, 1002);
    }

    // Runs `action` inside the run's event processing, right after the log
    // header `header` has been written.
    void DuringPumpAfter(const QString& header, std::function<void()> action) {
        WhenReady(
            [this, header, action = std::move(action)] {
                if (!LogText(dialog).endsWith(header)) return false;
                action();
                return true;
            },
            0);
    }

    std::string Result(std::string_view name) const {
        return folder.Read("out/" + std::string(name));
    }
};

TEST_F(ConvertCommandTest, ConvertsEveryTemplateAndLogsOneLineEach) {
    const std::filesystem::path templates = folder.MakeFolder("templates");
    WritePolishTemplate(folder, "templates/report.ini", "REPORT.RTF");
    WriteOtherTemplate(folder, "templates/notes.ini");
    folder.Write("templates/lost.ini",
                 "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=lost.rtf\n");
    ChooseTemplateFolder(templates);

    Click(dialog, 1009);

    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n"
              "lost.ini: failed (template file " +
                  ToQ(templates / "LOST.RTF") +
                  " doesn't exist)\n"
                  "notes.ini: skipped (not a polish RTF or HTML report template)\n"
                  "report.ini: converted successfully\n"
                  "----\n"
                  "Conversion finished: 1 converted successfully, 1 skipped, "
                  "1 errors");
    EXPECT_EQ(Result("REPORT.RTF"), ConvertedPolishDocument("REPORT.RTF"));
    EXPECT_EQ(dialog.Commands().m_nConverted, 1);
    EXPECT_EQ(dialog.Commands().m_nSkipped, 1);
    EXPECT_EQ(dialog.Commands().m_nErrors, 1);
    // The list is left as it was, ready for another run.
    EXPECT_EQ(ListLines(dialog), (QStringList{"lost.ini", "notes.ini", "report.ini"}));
}

TEST_F(ConvertCommandTest, SecondRunStartsTheLogAndTheCountsAgain) {
    WritePolishTemplate(folder, "report.ini", "REPORT.RTF");
    ChooseTemplateFolder(folder.path());
    Click(dialog, 1009);
    const QString first = LogText(dialog);
    Click(dialog, 1009);

    EXPECT_EQ(LogText(dialog), first);
    EXPECT_EQ(first,
              "Converting polish report templates:\n"
              "report.ini: converted successfully\n"
              "----\n"
              "Conversion finished: 1 converted successfully, 0 skipped, 0 errors");
    EXPECT_EQ(dialog.Commands().m_nConverted, 1);
}

TEST_F(ConvertCommandTest, EmptyListGivesTheSummaryAlone) {
    Click(dialog, 1009);
    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n----\n"
              "Conversion finished: 0 converted successfully, 0 skipped, 0 errors");
    EXPECT_TRUE(folder.Exists("out"));
}

TEST_F(ConvertCommandTest, ResultFolderThatCannotBeMadeEndsTheRunAtOnce) {
    WritePolishTemplate(folder, "report.ini", "REPORT.RTF");
    ChooseTemplateFolder(folder.path());
    folder.Write("a-file", "");
    struct Case {
        const char* name;
        QString resultFolder;
    };
    const Case cases[] = {
        {"empty", ""},
        {"below a file", ToQ(folder.path() / "a-file" / "out")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Commands().m_nConverted = 7;
        Find<QLineEdit>(dialog, 1004)->setText(c.resultFolder);
        Click(dialog, 1009);
        EXPECT_EQ(LogText(dialog), "\nFolder for result " + c.resultFolder + " can't be created");
        EXPECT_EQ(dialog.Commands().m_nConverted, 7);
        EXPECT_TRUE(Find<QPushButton>(dialog, 1009)->isEnabled());
    }
    EXPECT_FALSE(folder.Exists("out"));
}

TEST_F(ConvertCommandTest, LongLogIsScrolledToItsEnd) {
    for (int i = 0; i < 30; ++i) WriteOtherTemplate(folder, "t" + std::to_string(i) + ".ini");
    ChooseTemplateFolder(folder.path());
    Click(dialog, 1009);

    const QScrollBar* bar = Find<QPlainTextEdit>(dialog, 1010)->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(
        LogText(dialog).endsWith("Conversion finished: 0 converted successfully, "
                                 "30 skipped, 0 errors"));
}

// What the run left out follows the summary under a line of its own, with
// the last line in view; the log before it is as without it (the other tests
// show a run that left nothing out: no such block).
TEST_F(ConvertCommandTest, TheLogEndsWithWhatTheRunLeftOut) {
    WritePolishTemplate(folder, "report.ini", "REPORT.RTF");
    folder.Write("typo.ini",
                 "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=REPORT.RTF\r\n"
                 "[StaticFiles]\r\nlogo.svg\r\n[CUSTOMER_]\r\nField=Customer.Name\r\n");
    ChooseTemplateFolder(folder.path());

    Click(dialog, 1009);

    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n"
              "report.ini: converted successfully\n"
              "typo.ini: converted successfully\n"
              "----\n"
              "Conversion finished: 2 converted successfully, 0 skipped, 0 errors\n"
              "Check these templates:\n"
              "typo.ini: section [CUSTOMER_] found no bookmark CUSTOMER_ in REPORT.RTF; its "
              "lines are not in the result\n"
              "typo.ini: static file logo.svg is missing");
    const QScrollBar* bar = Find<QPlainTextEdit>(dialog, 1010)->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

class ConvertWhilePumpingTest : public ConvertCommandTest {
  protected:
    // a.ini, b.ini and c.ini, each with a document of its own.
    ConvertWhilePumpingTest() {
        WritePolishTemplate(folder, "a.ini", "A.RTF");
        WritePolishTemplate(folder, "b.ini", "B.RTF");
        WritePolishTemplate(folder, "c.ini", "C.RTF");
        ChooseTemplateFolder(folder.path());
    }
};

TEST_F(ConvertWhilePumpingTest, DeletingALineMovesTheRunToTheListAsItStands) {
    DuringPumpAfter("a.ini: ", [this] {
        auto* list = Find<QListWidget>(dialog, 1003);
        list->setCurrentRow(0);
        Click(dialog, 1007);
    });
    Click(dialog, 1009);

    // After a.ini the list is b, c: index 1 is c, so b is never reached.
    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n"
              "a.ini: converted successfully\n"
              "c.ini: converted successfully\n"
              "----\n"
              "Conversion finished: 2 converted successfully, 0 skipped, 0 errors");
    EXPECT_EQ(Result("A.RTF"), ConvertedPolishDocument("A.RTF"));
    EXPECT_FALSE(folder.Exists("out/B.RTF"));
    EXPECT_EQ(ListLines(dialog), (QStringList{"b.ini", "c.ini"}));
}

TEST_F(ConvertWhilePumpingTest, AnEntryAddedDuringTheRunIsConvertedInIt) {
    WritePolishTemplate(folder, "extra/d.ini", "D.RTF");
    const QString added = ToQ(folder.path() / "extra" / "d.ini");
    DuringPumpAfter("b.ini: ", [this, added] {
        shell.fileAnswers.push_back(added);
        Click(dialog, 1006);
    });
    Click(dialog, 1009);

    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n"
              "a.ini: converted successfully\n"
              "b.ini: converted successfully\n"
              "c.ini: converted successfully\n" +
                  added +
                  ": converted successfully\n"
                  "----\n"
                  "Conversion finished: 4 converted successfully, 0 skipped, "
                  "0 errors");
    EXPECT_EQ(Result("D.RTF"), ConvertedPolishDocument("D.RTF"));
}

// CONVERT! is disabled while the run is under way and enabled again once
// the summary is written; the other commands stay usable meanwhile.
TEST_F(ConvertWhilePumpingTest, ConvertIsDisabledDuringTheRunAndASecondOneIsRefused) {
    auto* convert = Find<QPushButton>(dialog, 1009);
    bool checked = false;
    DuringPumpAfter("a.ini: ", [this, convert, &checked] {
        checked = true;
        EXPECT_FALSE(convert->isEnabled());
        for (const int id : {1002, 1006, 1007, 1011, 1003, 1010}) {
            EXPECT_TRUE(dialog.GetDlgItem(id)->isEnabled()) << id;
        }
        Click(dialog, 1009);
        // Given otherwise than by the button, it is refused too.
        dialog.RunConversion();
        // The refused commands left the log alone.
        EXPECT_EQ(LogText(dialog), "Converting polish report templates:\na.ini: ");
    });
    Click(dialog, 1009);

    EXPECT_TRUE(checked);
    EXPECT_TRUE(convert->isEnabled());
    // The focus went on while the button was disabled; it is back.
    EXPECT_EQ(QApplication::focusWidget(), convert);
    EXPECT_EQ(LogText(dialog),
              "Converting polish report templates:\n"
              "a.ini: converted successfully\n"
              "b.ini: converted successfully\n"
              "c.ini: converted successfully\n"
              "----\n"
              "Conversion finished: 3 converted successfully, 0 skipped, 0 errors");
    // A later CONVERT runs again.
    Click(dialog, 1009);
    EXPECT_EQ(dialog.Commands().m_nConverted, 3);
}

TEST_F(ConvertWhilePumpingTest, ClosingDuringTheRunWaitsForTheTemplateInProgress) {
    bool stillOpen = false;
    DuringPumpAfter("a.ini: ", [this, &stillOpen] {
        dialog.close();
        stillOpen = dialog.isVisible();
    });
    Click(dialog, 1009);

    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // a.ini was finished whole; b.ini and c.ini were not started.
    EXPECT_EQ(Result("A.RTF"), ConvertedPolishDocument("A.RTF"));
    EXPECT_FALSE(folder.Exists("out/B.RTF"));
    EXPECT_FALSE(folder.Exists("out/C.RTF"));
    EXPECT_TRUE(
        LogText(dialog).startsWith("Converting polish report templates:\n"
                                   "a.ini: converted successfully\n"));
    EXPECT_FALSE(LogText(dialog).contains("b.ini"));
}

// While another run holds the result folder the dialog's run waits with the
// events processed: the log says so, the list can change, and once the folder
// is free the run goes on with the list as it then stands.
TEST_F(ConvertWhilePumpingTest, WaitsForAnotherRunIntoTheResultFolder) {
    folder.MakeFolder("out");
    platform::FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(folder.u16("out")), platform::FolderLockAttempt::Taken);
    const QString waiting =
        "Waiting for another conversion into " + ToQ(folder.path() / "out") + "\u2026";
    DuringPumpAfter(waiting, [this, &otherRun] {
        EXPECT_FALSE(folder.Exists("out/A.RTF"));
        Find<QListWidget>(dialog, 1003)->setCurrentRow(0);
        Click(dialog, 1007);
        otherRun.Release();
    });
    Click(dialog, 1009);

    EXPECT_EQ(LogText(dialog), "Converting polish report templates:\n" + waiting +
                                   "\n"
                                   "b.ini: converted successfully\n"
                                   "c.ini: converted successfully\n"
                                   "----\n"
                                   "Conversion finished: 2 converted successfully, 0 skipped, 0 "
                                   "errors");
    EXPECT_FALSE(folder.Exists("out/A.RTF"));
}

TEST_F(ConvertCommandTest, ClosingWithoutARunClosesAtOnce) {
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(folder.Exists("out"));
}

}  // namespace
}  // namespace rendalix::testing
