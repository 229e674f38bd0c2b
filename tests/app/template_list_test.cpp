// Filling the template list from a folder, adding single files and deleting
// lines, through the dialog's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/app_test_support.h"
#include "app/qt_text.h"

namespace rendalix::testing {
namespace {

// Presses the dialog's buttons by control number and checks that the lines shown in list 1003, the
// pairs in m_templates and the folder edit 1001 stay in step. Tests that need a filled list start
// with BrowseFixtureFolder, which leaves two entries. Answers for the folder and file choosers are
// queued in shell before the click that uses them, so the order of push_back and Click matters.
class TemplateListTest : public DialogTest {
  protected:
    // A folder with a.ini, b.INI and c.txt, chosen with Browse... 1002.
    void BrowseFixtureFolder() {
        // The files are empty, so the names alone tell them apart: b.INI checks that the extension
        // matches in either case, c.txt that other files stay out.
        folder.Write("a.ini", "");
        folder.Write("b.INI", "");
        folder.Write("c.txt", "");
        shell.folderAnswers.push_back(ToQ(folder.path()));
        Click(dialog, 1002);
    }

    // Reads the first half of each pair, so a test can compare the stored entries with the lines
    // on screen.
    QStringList EntryNames() const {
        QStringList names;
        for (const auto& entry : dialog.Commands().m_templates)
            names << app::ToQString(entry.first);
        return names;
    }

    void SelectLine(int row) {
        auto* list = Find<QListWidget>(dialog, 1003);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        ASSERT_TRUE(list->item(row)->isSelected());
    }
};

TEST_F(TemplateListTest, BrowseListsTheIniFilesOfTheFolder) {
    BrowseFixtureFolder();

    EXPECT_EQ(shell.folderTitles, std::vector<QString>{"Select template folder"});
    EXPECT_EQ(ListLines(dialog), (QStringList{"a.ini", "b.INI"}));
    // ASSERT rather than EXPECT, because the lines below index entries 0 and 1.
    ASSERT_EQ(dialog.Commands().m_templates.size(), 2u);
    EXPECT_EQ(app::ToQString(dialog.Commands().m_templates[0].second),
              ToQ(folder.path() / "a.ini"));
    EXPECT_EQ(app::ToQString(dialog.Commands().m_templates[1].second),
              ToQ(folder.path() / "b.INI"));
    EXPECT_EQ(Find<QLineEdit>(dialog, 1001)->text(), ToQ(folder.path()));
    // QLineEdit::setText leaves the cursor at the end, so 0 shows that it was moved back to the
    // start of the path.
    EXPECT_EQ(Find<QLineEdit>(dialog, 1001)->cursorPosition(), 0);
}

TEST_F(TemplateListTest, CancelledBrowseChangesNothing) {
    BrowseFixtureFolder();
    Click(dialog, 1002);  // no answer queued: cancelled

    EXPECT_EQ(ListLines(dialog), (QStringList{"a.ini", "b.INI"}));
    EXPECT_EQ(dialog.Commands().m_templates.size(), 2u);
    EXPECT_EQ(Find<QLineEdit>(dialog, 1001)->text(), ToQ(folder.path()));
}

TEST_F(TemplateListTest, BrowseReplacesEverythingListedBefore) {
    BrowseFixtureFolder();
    // An entry from outside the folder, to show that a new Browse drops added files as well as
    // browsed ones.
    shell.fileAnswers.push_back("/elsewhere/extra.ini");
    Click(dialog, 1006);
    const std::filesystem::path second = folder.MakeFolder("second");
    folder.Write("second/z.ini", "");
    shell.folderAnswers.push_back(ToQ(second));
    Click(dialog, 1002);

    EXPECT_EQ(ListLines(dialog), QStringList{"z.ini"});
    EXPECT_EQ(EntryNames(), QStringList{"z.ini"});
    EXPECT_EQ(Find<QLineEdit>(dialog, 1001)->text(), ToQ(second));
}

TEST_F(TemplateListTest, BrowseOfAFolderWithoutTemplatesEmptiesTheList) {
    BrowseFixtureFolder();
    // A chosen folder without matches clears the list, unlike a cancelled choice, which keeps it.
    shell.folderAnswers.push_back(ToQ(folder.MakeFolder("empty")));
    Click(dialog, 1002);
    EXPECT_EQ(ListLines(dialog), QStringList{});
    EXPECT_TRUE(dialog.Commands().m_templates.empty());
}

TEST_F(TemplateListTest, AddAppendsTheFileByItsFullPath) {
    BrowseFixtureFolder();
    // a.ini is already entry 0 under its bare name; added again it becomes entry 2, named by its
    // full path.
    const QString again = ToQ(folder.path() / "a.ini");
    shell.fileAnswers.push_back(again);
    Click(dialog, 1006);

    EXPECT_EQ(shell.fileRequests, 1);
    EXPECT_EQ(ListLines(dialog), (QStringList{"a.ini", "b.INI", again}));
    ASSERT_EQ(dialog.Commands().m_templates.size(), 3u);
    EXPECT_EQ(app::ToQString(dialog.Commands().m_templates[2].first), again);
    EXPECT_EQ(app::ToQString(dialog.Commands().m_templates[2].second), again);
    // The same file twice, and the template folder edit untouched.
    EXPECT_EQ(dialog.Commands().m_templates[2].second, dialog.Commands().m_templates[0].second);
    EXPECT_EQ(Find<QLineEdit>(dialog, 1001)->text(), ToQ(folder.path()));
}

TEST_F(TemplateListTest, CancelledAddChangesNothing) {
    BrowseFixtureFolder();
    Click(dialog, 1006);
    // One request proves that the chooser was opened, so the unchanged list comes from the cancel
    // and not from a click that did nothing.
    EXPECT_EQ(shell.fileRequests, 1);
    EXPECT_EQ(ListLines(dialog), (QStringList{"a.ini", "b.INI"}));
    EXPECT_EQ(dialog.Commands().m_templates.size(), 2u);
}

TEST_F(TemplateListTest, DeleteRemovesTheSelectedLineAndItsEntry) {
    BrowseFixtureFolder();
    shell.fileAnswers.push_back("/elsewhere/third.ini");
    Click(dialog, 1006);
    // Row 0 of three: the later entries move up, so b.INI must come first in both the list and
    // m_templates.
    SelectLine(0);
    Click(dialog, 1007);

    EXPECT_EQ(ListLines(dialog), (QStringList{"b.INI", "/elsewhere/third.ini"}));
    EXPECT_EQ(EntryNames(), (QStringList{"b.INI", "/elsewhere/third.ini"}));
    // The selection must not pass to the next line, or a second Delete would remove b.INI.
    EXPECT_TRUE(Find<QListWidget>(dialog, 1003)->selectedItems().isEmpty());

    // Nothing selected now: Delete does nothing.
    Click(dialog, 1007);
    EXPECT_EQ(EntryNames(), (QStringList{"b.INI", "/elsewhere/third.ini"}));
}

TEST_F(TemplateListTest, EmptyListShowsTheFocusWhenTabbedInto) {
    auto* list = Find<QListWidget>(dialog, 1003);
    ASSERT_EQ(list->count(), 0);
    // The list is empty in both pictures, so no line can carry the focus mark and the difference
    // must come from the list itself.
    const QImage withoutFocus = list->grab().toImage();
    // Tab from Delete is expected to land on the list, so this also depends on the tab order.
    Find<QWidget>(dialog, 1007)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_NE(list->grab().toImage(), withoutFocus);
}

TEST_F(TemplateListTest, DeleteOnAnEmptyListDoesNothing) {
    Click(dialog, 1007);
    EXPECT_TRUE(dialog.Commands().m_templates.empty());
    EXPECT_EQ(ListLines(dialog), QStringList{});
}

}  // namespace
}  // namespace rendalix::testing
