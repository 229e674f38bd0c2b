// The template list commands: Browse... fills the list from a folder, Add...
// appends one file, Delete removes the selected line; the list box and the
// dialog's list stay in step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_win32/resource.h"
#include "dialog_test_support.h"
#include "support/temp_folder.h"

namespace rendalix::app_win32::testing {
namespace {

using rendalix::testing::TempFolder;
using ::testing::ElementsAre;

using TemplateListTest = DialogTest;

// Each entry pairs the text shown in the list box with the file's path. Taking the first halves
// lets a test compare the dialog's own list with ListLines().
std::vector<std::u16string> DisplayNames(const CRendalixDlg& dialog) {
    std::vector<std::u16string> names;
    for (const auto& entry : dialog.Commands().m_templates) names.push_back(entry.first);
    return names;
}

TEST_F(TemplateListTest, BrowseListsTheFoldersIniFilesOfAnyCaseInNameOrder) {
    TempFolder folder;
    folder.Write("b.INI", "");
    folder.Write("a.ini", "");
    folder.Write("c.txt", "");
    folder.Write("sub/d.ini", "");
    // The answer is queued before the click, because the picker takes it while the command runs.
    shell.folderAnswers.push_back(folder.u16());

    Click(IDC_BROWSE_TEMPLATE_FOLDER);

    EXPECT_THAT(shell.folderTitles, ElementsAre(u"Select template folder"));
    EXPECT_THAT(shell.owners, ElementsAre(window));
    EXPECT_EQ(Text(IDC_TEMPLATE_FOLDER), folder.u16());
    // Two of the four files are left: c.txt has another extension and sub/d.ini lies one level
    // down. b.INI was written first yet comes second, and it is shown in the case it has on disk.
    EXPECT_THAT(ListLines(), ElementsAre(u"a.ini", u"b.INI"));
    // An ASSERT, since the two lines below index into the list and a shorter one would be read
    // past its end.
    ASSERT_EQ(dialog.Commands().m_templates.size(), 2u);
    EXPECT_EQ(dialog.Commands().m_templates[0].second, folder.u16("a.ini"));
    EXPECT_EQ(dialog.Commands().m_templates[1].second, folder.u16("b.INI"));
}

TEST_F(TemplateListTest, AnotherFolderReplacesTheWholeListAddedFilesIncluded) {
    TempFolder first;
    first.Write("one.ini", "");
    TempFolder second;
    second.Write("two.ini", "");
    shell.folderAnswers = {first.u16(), second.u16()};
    shell.fileAnswers = {first.u16("one.ini")};

    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    Click(IDC_ADD_TEMPLATE);
    // The same file twice: once by name, once by its full path.
    EXPECT_THAT(ListLines(), ElementsAre(u"one.ini", first.u16("one.ini")));
    // An added file has its full path in both halves of its entry, while a file found by browsing
    // shows its bare name.
    EXPECT_EQ(dialog.Commands().m_templates[1].first, dialog.Commands().m_templates[1].second);

    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    // The list held two lines, one browsed and one added; both are gone, and the single file of
    // the second folder stands alone.
    EXPECT_THAT(ListLines(), ElementsAre(u"two.ini"));
    EXPECT_THAT(DisplayNames(dialog), ElementsAre(u"two.ini"));
    EXPECT_EQ(Text(IDC_TEMPLATE_FOLDER), second.u16());
}

TEST_F(TemplateListTest, CancelledPickersChangeNothing) {
    TempFolder folder;
    folder.Write("one.ini", "");
    shell.folderAnswers = {folder.u16()};
    Click(IDC_BROWSE_TEMPLATE_FOLDER);

    // The one queued answer went to the first Browse, so this picker finds none left, which stands
    // for a cancel.
    Click(IDC_BROWSE_TEMPLATE_FOLDER);  // cancelled
    Click(IDC_ADD_TEMPLATE);            // cancelled

    EXPECT_THAT(ListLines(), ElementsAre(u"one.ini"));
    EXPECT_THAT(DisplayNames(dialog), ElementsAre(u"one.ini"));
    EXPECT_EQ(Text(IDC_TEMPLATE_FOLDER), folder.u16());
}

TEST_F(TemplateListTest, AFolderWithoutTemplatesOrUnreadableLeavesAnEmptyList) {
    TempFolder folder;
    folder.Write("one.ini", "");
    TempFolder empty;
    // Full and failing folders alternate, so that the list has a line to lose before each of the
    // two checks. The last folder was never created.
    shell.folderAnswers = {folder.u16(), empty.u16(), folder.u16(), folder.u16("missing")};
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    EXPECT_THAT(ListLines(), ElementsAre());
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    EXPECT_THAT(ListLines(), ElementsAre());
    EXPECT_TRUE(dialog.Commands().m_templates.empty());
}

TEST_F(TemplateListTest, AddAppendsAnyFileByItsFullPath) {
    // Neither the extension nor the letters matter here: a .txt file is taken, and the Polish
    // letters must come through unchanged.
    shell.fileAnswers = {u"C:\\Templates\\notes.txt", u"C:\\Templates\\Szablony \u0105\u0119.ini"};
    Click(IDC_ADD_TEMPLATE);
    Click(IDC_ADD_TEMPLATE);
    EXPECT_THAT(ListLines(), ElementsAre(u"C:\\Templates\\notes.txt",
                                         u"C:\\Templates\\Szablony \u0105\u0119.ini"));
    ASSERT_EQ(dialog.Commands().m_templates.size(), 2u);
    EXPECT_EQ(dialog.Commands().m_templates[1].second, u"C:\\Templates\\Szablony \u0105\u0119.ini");
    // Adding files leaves the folder field alone; it would be filled by Browse.
    EXPECT_EQ(Text(IDC_TEMPLATE_FOLDER), u"");
}

TEST_F(TemplateListTest, DeleteRemovesTheSelectedLineAndItsEntry) {
    shell.fileAnswers = {u"C:\\a.ini", u"C:\\b.ini", u"C:\\c.ini"};
    for (int i = 0; i < 3; ++i) Click(IDC_ADD_TEMPLATE);

    Click(IDC_DELETE_TEMPLATE);  // nothing selected
    EXPECT_EQ(ListLines().size(), 3u);

    SelectLine(0);
    Click(IDC_DELETE_TEMPLATE);
    EXPECT_THAT(ListLines(), ElementsAre(u"C:\\b.ini", u"C:\\c.ini"));
    EXPECT_THAT(DisplayNames(dialog), ElementsAre(u"C:\\b.ini", u"C:\\c.ini"));
    // The selection goes with the deleted line and doesn't move to its neighbour, so another
    // Delete would need a new selection first.
    EXPECT_EQ(SendMessageW(Item(IDC_TEMPLATE_LIST), LB_GETCURSEL, 0, 0), LB_ERR);

    // The indexes are those of the shortened list: 1 is now c.ini, and after its removal 0 is
    // b.ini.
    SelectLine(1);
    Click(IDC_DELETE_TEMPLATE);
    SelectLine(0);
    Click(IDC_DELETE_TEMPLATE);
    Click(IDC_DELETE_TEMPLATE);  // empty list
    EXPECT_THAT(ListLines(), ElementsAre());
    EXPECT_TRUE(dialog.Commands().m_templates.empty());
}

}  // namespace
}  // namespace rendalix::app_win32::testing
