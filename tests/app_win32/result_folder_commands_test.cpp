// Open shows the default result folder in the shell's file browser, created
// first when missing, and says so when it can't; the hidden Browse... of the
// result folder puts the picked folder into the result folder field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app_win32/resource.h"
#include "conversion/result_folder.h"
#include "dialog_test_support.h"
#include "support/temp_folder.h"

namespace rendalix::app_win32::testing {
namespace {

using ::testing::ElementsAre;

using ResultFolderCommandsTest = DialogTest;

TEST_F(ResultFolderCommandsTest, OpenCreatesAndOpensTheDefaultFolderWhateverTheFieldShows) {
    const std::u16string folder = conversion::GetDefaultResultFolder();
    const std::filesystem::path path(std::wstring(folder.begin(), folder.end()));
    SetText(IDC_RESULT_FOLDER, u"C:\\elsewhere");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // only when empty

    Click(IDC_OPEN_RESULT_FOLDER);

    EXPECT_THAT(shell.openedFolders, ElementsAre(folder));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_THAT(shell.messages, ElementsAre());
}

TEST_F(ResultFolderCommandsTest, OpenSaysSoWithTheFoldersPathWhenNoBrowserShowsIt) {
    shell.openFolderSucceeds = false;
    Click(IDC_OPEN_RESULT_FOLDER);
    EXPECT_THAT(shell.messages,
                ElementsAre(u"No file browser could show the folder for converted templates:\n" +
                            conversion::GetDefaultResultFolder()));
    EXPECT_THAT(shell.owners, ElementsAre(window, window));
}

TEST_F(ResultFolderCommandsTest, HiddenBrowsePutsThePickedFolderIntoTheField) {
    shell.folderAnswers = {u"D:\\Converted", std::nullopt};
    Command(IDC_BROWSE_RESULT_FOLDER);
    EXPECT_THAT(shell.folderTitles, ElementsAre(u"Select folder for converted templates"));
    EXPECT_EQ(Text(IDC_RESULT_FOLDER), u"D:\\Converted");
    Command(IDC_BROWSE_RESULT_FOLDER);  // cancelled
    EXPECT_EQ(Text(IDC_RESULT_FOLDER), u"D:\\Converted");
}

}  // namespace
}  // namespace rendalix::app_win32::testing
