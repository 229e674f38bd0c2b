#pragma once
// Helpers for driving the dialogs as a user would: controls found by id, a
// stand-in for the desktop's dialogs, and a way to act on a modal window
// once it has opened.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/rendalix_dlg.h"
#include "app/shell_services.h"
#include "support/temp_folder.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace rendalix::testing {

// Answers the dialog's questions from queues and records what was asked.
class FakeShellServices : public app::ShellServices {
  public:
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
    std::optional<QString> ChooseFile(QWidget* owner) override;
    bool OpenFolder(const QString& folder, std::function<void()> whenItFails) override;

    // Answers in order; a null QString, or an empty queue, answers "cancelled".
    std::deque<QString> folderAnswers;
    std::deque<QString> fileAnswers;
    std::vector<QString> folderTitles;
    int fileRequests = 0;
    std::vector<QString> openedFolders;
    // What OpenFolder answers: false as when no file browser is installed.
    bool folderOpens = true;
};

template <typename Control>
Control* Find(const app::CRendalixDlg& dialog, int id) {
    return qobject_cast<Control*>(dialog.GetDlgItem(id));
}

// Clicks a visible button with the mouse.
void Click(const app::CRendalixDlg& dialog, int id);
QStringList ListLines(const app::CRendalixDlg& dialog);
QString LogText(const app::CRendalixDlg& dialog);
QString ToQ(const std::filesystem::path& path);

// Whether the text of every label and button of the window fits it,
// measured in the control's own font.
void ExpectTextsFit(const QWidget& window);

// The names of the visible controls of the dialog that overlap one another,
// as "a/b" pairs.
QStringList OverlappingControls(const QWidget& dialog);

// Runs `step` from the event loop every few milliseconds until it returns
// true, so that it can act on a modal window once it is open. Gives up
// after a few seconds, closing whatever modal window is open, and fails
// with what that window says. A step still waiting when its test ends fails
// the test. An interval of 0 runs it on every pass of event processing.
void WhenReady(std::function<bool()> step, int intervalMs = 10);

// Watches every test for a modal window or menu that no WhenReady step
// waits for (a second message box, say): it is closed as soon as it shows,
// and the test fails with what it said, instead of waiting for ctest's
// timeout. Installed once, by the tests' main().
void WatchForUnexpectedWindows();

// The kind, title and texts of a window, for failure messages.
std::string WhatTheWindowSays(const QWidget& window);

// A description file `name` of a polish RTF template whose document `document`
// has one bookmark CUSTOMER; the document goes beside the description file.
void WritePolishTemplate(const TempFolder& folder, std::string_view name,
                         std::string_view document);
// A description file of a template that is not a polish one.
void WriteOtherTemplate(const TempFolder& folder, std::string_view name);
// What WritePolishTemplate's document becomes when converted.
std::string ConvertedPolishDocument(std::string_view document);

// A shown main dialog that asks `shell` instead of the desktop.
class DialogTest : public ::testing::Test {
  protected:
    DialogTest();

    FakeShellServices shell;
    app::CRendalixDlg dialog;
    TempFolder folder;
};

}  // namespace rendalix::testing
