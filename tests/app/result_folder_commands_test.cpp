// Open 1011 and the hidden Browse... 1005, and the log's line breaks.
#include <gtest/gtest.h>

#include <QDir>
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

TEST_F(ResultFolderCommandsTest, HiddenBrowseSetsTheResultFolderEdit) {
    auto* browse = Find<QPushButton>(dialog, 1005);
    ASSERT_FALSE(browse->isVisible());
    shell.folderAnswers.push_back(ToQ(folder.path()));
    browse->click();
    EXPECT_EQ(shell.folderTitles, std::vector<QString>{"Select folder for converted templates"});
    EXPECT_EQ(Find<QLineEdit>(dialog, 1004)->text(), ToQ(folder.path()));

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
