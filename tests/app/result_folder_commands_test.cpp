// Open 1011 and the hidden Browse... 1005, and the log's line breaks.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "app/app_test_support.h"
#include "app/conversion_log.h"
#include "app/qt_text.h"
#include "conversion/result_folder.h"

namespace rendalix::testing {
namespace {

// The test program's data folder is a temporary one; each test removes the
// result folder tree below it first.
class ResultFolderCommandsTest : public DialogTest {
  protected:
    ResultFolderCommandsTest()
        : defaultFolder(app::ToQString(conversion::GetDefaultResultFolder())),
          company(QDir(defaultFolder + "..").absolutePath()) {
        QDir(company).removeRecursively();
    }
    ~ResultFolderCommandsTest() override { QDir(company).removeRecursively(); }

    const QString defaultFolder;
    const QString company;  // "Quenlor Software", the parent of the default folder
};

TEST_F(ResultFolderCommandsTest, OpenCreatesTheMissingDefaultFolderAndShowsIt) {
    ASSERT_FALSE(QDir(company).exists());
    Click(dialog, 1011);
    EXPECT_TRUE(QDir(defaultFolder).exists());
    EXPECT_EQ(shell.openedFolders, std::vector<QString>{defaultFolder});
}

TEST_F(ResultFolderCommandsTest, OpenShowsAnExistingDefaultFolderUntouched) {
    ASSERT_TRUE(QDir().mkpath(defaultFolder));
    QFile kept(defaultFolder + "kept.rtf");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    Click(dialog, 1011);
    EXPECT_TRUE(QFile::exists(defaultFolder + "kept.rtf"));
    EXPECT_EQ(shell.openedFolders, std::vector<QString>{defaultFolder});
}

TEST_F(ResultFolderCommandsTest, OpenShowsTheDefaultFolderWhateverTheEditHolds) {
    Find<QLineEdit>(dialog, 1004)->setText(ToQ(folder.path()));
    Click(dialog, 1011);
    EXPECT_EQ(shell.openedFolders, std::vector<QString>{defaultFolder});
}

// When the folder can't be made or no file browser shows it, a message box
// says so and names the folder in text the user can select.
TEST_F(ResultFolderCommandsTest, OpenTellsWhyTheFolderIsNotShown) {
    struct Case {
        const char* name;
        bool companyIsAFile;
        QString message;
        std::size_t opened;
    };
    const Case cases[] = {
        {"no file browser", false,
         "No file browser could show the folder for converted templates:\n" + defaultFolder, 1},
        {"folder can't be made", true,
         "The folder for converted templates can't be created:\n" + defaultFolder, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(company).removeRecursively();
        QFile::remove(company);
        if (c.companyIsAFile) {
            QFile blocker(company);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        shell.openedFolders.clear();
        shell.folderOpens = false;
        QString shown;
        WhenReady([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return false;
            shown = box->text();
            EXPECT_EQ(box->windowTitle(), "Rendalix");
            EXPECT_TRUE(box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
            // The dialog's font, not the larger one of a new window.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            EXPECT_NE(label, nullptr);
            if (label != nullptr) {
                EXPECT_EQ(QFontInfo(label->font()).pixelSize(),
                          QFontInfo(dialog.font()).pixelSize());
                EXPECT_EQ(label->font().family(), dialog.font().family());
            }
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        Click(dialog, 1011);

        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(shell.openedFolders.size(), c.opened);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    QFile::remove(company);
}

// Open through the desktop's own services, with a stand-in for xdg-open:
// its exit code decides, as xdg-open's does when it finds no file browser
// ("no method available", 3) or a program that can't be started at all.
TEST_F(ResultFolderCommandsTest, OpenAnswersWithTheFileBrowsersOutcome) {
    struct Case {
        const char* name;
        app::FileBrowserCommand browser;
        bool browserRan;
        bool messageShown;
    };
    const QString record = ToQ(folder.path() / "opened.txt");
    const QString recordArgument = R"(printf %s "$1" > ")" + record + R"(")";
    const Case cases[] = {
        {"browser shows the folder", {"/bin/sh", {"-c", recordArgument, "xdg-open"}}, true, false},
        {"no method available",
         {"/bin/sh", {"-c", recordArgument + "; exit 3", "xdg-open"}},
         true,
         true},
        {"browser killed",
         {"/bin/sh", {"-c", recordArgument + "; kill -9 $$", "xdg-open"}},
         true,
         true},
        {"no such program", {ToQ(folder.path() / "missing-xdg-open"), {}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(record);
        app::DesktopShellServices desktop(c.browser);
        dialog.SetShellServices(&desktop);
        QString shown;
        bool clicked = false;
        bool answered = false;
        // The browser's outcome comes after the click, when it has ended.
        WhenReady([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                shown = box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            } else if (!clicked || c.messageShown || !QFile::exists(record)) {
                return false;
            }
            answered = true;
            return true;
        });
        Click(dialog, 1011);
        clicked = true;
        for (int pass = 0; pass < 200 && !answered; ++pass) QTest::qWait(10);

        EXPECT_EQ(shown, c.messageShown ? "No file browser could show the folder for converted "
                                          "templates:\n" +
                                              defaultFolder
                                        : QString());
        QFile opened(record);
        ASSERT_EQ(opened.open(QIODevice::ReadOnly), c.browserRan);
        if (c.browserRan) {
            EXPECT_EQ(QString::fromUtf8(opened.readAll()), defaultFolder);
        }
        dialog.SetShellServices(&shell);
    }
}

// A file browser that stays (some desktops' xdg-open runs it and ends with
// it) holds neither the dialog nor the program: Open returns at once, the
// browser runs in a session of its own, and the dialog closes while it
// runs without a word about it.
TEST_F(ResultFolderCommandsTest, OpenDoesNotWaitForTheFileBrowser) {
    const QString pidFile = ToQ(folder.path() / "browser.pid");
    app::DesktopShellServices desktop(
        {"/bin/sh", {"-c", "echo $$ > \"" + pidFile + "\"; exec sleep 3", "xdg-open"}});
    dialog.SetShellServices(&desktop);

    Click(dialog, 1011);

    pid_t browser = 0;
    for (int pass = 0; pass < 200 && browser == 0; ++pass) {
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly)) browser = file.readAll().trimmed().toInt();
        if (browser == 0) QTest::qWait(10);
    }
    ASSERT_GT(browser, 0);
    EXPECT_EQ(kill(browser, 0), 0) << "Open waited for the browser";
    EXPECT_NE(getsid(browser), getsid(0));

    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(kill(browser, 0), 0);
    // Ended by a signal after the dialog closed: no message.
    kill(browser, SIGKILL);
    for (int pass = 0; pass < 200 && kill(browser, 0) == 0; ++pass) QTest::qWait(10);
    EXPECT_NE(kill(browser, 0), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    dialog.SetShellServices(&shell);
}

TEST_F(ResultFolderCommandsTest, HiddenBrowseSetsTheResultFolderEdit) {
    auto* browse = Find<QPushButton>(dialog, 1005);
    ASSERT_FALSE(browse->isVisible());
    shell.folderAnswers.push_back(ToQ(folder.path()));
    browse->click();
    EXPECT_EQ(shell.folderTitles, std::vector<QString>{"Select folder for converted templates"});
    EXPECT_EQ(Find<QLineEdit>(dialog, 1004)->text(), ToQ(folder.path()));
    EXPECT_EQ(Find<QLineEdit>(dialog, 1004)->cursorPosition(), 0);
    EXPECT_EQ(Find<QLineEdit>(dialog, 1004)->toolTip(), ToQ(folder.path()));

    browse->click();  // cancelled
    EXPECT_EQ(Find<QLineEdit>(dialog, 1004)->text(), ToQ(folder.path()));
}

TEST(ConversionLogTest, AppendsAtTheEndWithPlainLineBreaks) {
    QPlainTextEdit log;
    app::SetLogText(log, u"Converting:");
    app::AppendToLog(log, u"\r\na.ini: ");
    app::AppendToLog(log, u"converted successfully");
    app::AppendToLog(log, u"\r\n----\r\n100% done");
    EXPECT_EQ(log.toPlainText(), "Converting:\na.ini: converted successfully\n----\n100% done");
    app::SetLogText(log, u"\r\nnew");
    EXPECT_EQ(log.toPlainText(), "\nnew");
}

TEST(ConversionLogTest, AppendingLeavesTheUserSelectionAlone) {
    QPlainTextEdit log;
    app::SetLogText(log, u"first line");
    QTextCursor selection = log.textCursor();
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    log.setTextCursor(selection);
    app::AppendToLog(log, u"\r\nmore");
    EXPECT_EQ(log.textCursor().selectedText(), "first");
    EXPECT_EQ(log.toPlainText(), "first line\nmore");
}

}  // namespace
}  // namespace rendalix::testing
