// Open 1011 and the hidden Browse... 1005, and the log's line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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
