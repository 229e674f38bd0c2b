/*
 * Lets a test act on the dialog while a modal window or a conversion run keeps the test's own code
 * blocked. Such actions are steps on QTimers: WhenReady enters each timer in the list behind
 * WaitingSteps(), and EndStep takes it out on success, timeout or the end of the test. The same
 * list tells the watch timer whether an open window is expected, and the listener which steps
 * never finished. The timers belong to the application object, so it must exist before WhenReady
 * or WatchForUnexpectedWindows is called.
 */
#include "app/app_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace rendalix::testing {

namespace {

// A null answer is taken off the queue before it becomes nullopt, so it cancels one request and
// leaves the next its own answer.
std::optional<QString> TakeAnswer(std::deque<QString>& answers) {
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
}

}  // namespace

std::optional<QString> FakeShellServices::ChooseFolder(QWidget*, const QString& title) {
    folderTitles.push_back(title);
    return TakeAnswer(folderAnswers);
}

std::optional<QString> FakeShellServices::ChooseFile(QWidget*) {
    ++fileRequests;
    return TakeAnswer(fileAnswers);
}

bool FakeShellServices::OpenFolder(const QString& folder, std::function<void()>) {
    openedFolders.push_back(folder);
    return folderOpens;
}

void Click(const app::CRendalixDlg& dialog, int id) {
    auto* button = Find<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "button " << id;
    ASSERT_TRUE(button->isVisible()) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList ListLines(const app::CRendalixDlg& dialog) {
    QStringList lines;
    const auto* list = Find<QListWidget>(dialog, 1003);
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines;
}

QString LogText(const app::CRendalixDlg& dialog) {
    return Find<QPlainTextEdit>(dialog, 1010)->toPlainText();
}

QString ToQ(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

void ExpectTextsFit(const QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics(label->font());
        const QRect box = label->contentsRect();
        if (label->wordWrap()) {
            // The height is practically unlimited, so only the box's width breaks lines; half of
            // INT_MAX leaves room to add to it without overflow. The width is checked too, as one
            // long word can't be wrapped.
            const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), INT_MAX / 2),
                                                      Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), box.height());
            EXPECT_LE(needed.width(), box.width());
        } else {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), box.width());
            EXPECT_LE(metrics.height(), box.height());
        }
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        const QFontMetrics metrics(button->font());
        // Strictly less, so at least 9 pixels stay free: a button 153 wide takes a text of up to
        // 144.
        EXPECT_LT(metrics.horizontalAdvance(button->text()), button->width() - 8);
        EXPECT_LT(metrics.height(), button->height() - 4);
    }
}

QStringList OverlappingControls(const QWidget& dialog) {
    QList<const QWidget*> shown;
    // Direct children only, as a control nested in another would overlap its own parent. A dialog
    // that isn't shown gives no pairs.
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) shown << child;
    }
    QStringList overlaps;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry())) {
                overlaps << shown[i]->objectName() + "/" + shown[j]->objectName();
            }
        }
    }
    return overlaps;
}

namespace {

// The WhenReady steps still waiting, each with its timer.
std::vector<QTimer*>& WaitingSteps() {
    static std::vector<QTimer*> steps;
    return steps;
}

void EndStep(QTimer* timer) {
    timer->stop();
    // The timer's own timeout handler calls this; deleting it at once would destroy the lambda
    // that is still running.
    timer->deleteLater();
    std::erase(WaitingSteps(), timer);
}

// The menu or modal window on top, if any is shown.
QWidget* OpenModalWindow() {
    // A popup comes first, as a menu opened from a modal window lies above it.
    QWidget* open = QApplication::activePopupWidget();
    if (open == nullptr) open = QApplication::activeModalWidget();
    return open != nullptr && open->isVisible() ? open : nullptr;
}

void CloseModalWindows() {
    while (QWidget* open = OpenModalWindow()) {
        open->close();
        // A window can refuse close(), and hiding it then keeps the loop from running forever. The
        // pointer is only compared before that, since close() may have deleted the window.
        if (OpenModalWindow() == open) open->hide();
    }
}

// Fails the test for every step still waiting when it ends, and for a
// window left open; both are cleared so that the next test starts afresh.
class WindowWatchListener : public ::testing::EmptyTestEventListener {
    // The fixture is already destroyed here, so a step left running could reach a dialog that is
    // gone.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::vector<QTimer*> waiting = WaitingSteps();
        for (QTimer* timer : waiting) {
            ADD_FAILURE() << "the test ended while a step still waited for a window or state";
            EndStep(timer);
        }
        if (QWidget* open = OpenModalWindow()) {
            ADD_FAILURE() << "a window was left open: " << WhatTheWindowSays(*open);
            CloseModalWindows();
        }
    }
};

}  // namespace

std::string WhatTheWindowSays(const QWidget& window) {
    QStringList parts{QString(window.metaObject()->className()), '"' + window.windowTitle() + '"'};
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        parts << box->text() << box->informativeText();
    } else if (const auto* menu = qobject_cast<const QMenu*>(&window)) {
        for (const QAction* action : menu->actions()) parts << action->text();
    } else {
        for (const QLabel* label : window.findChildren<QLabel*>()) parts << label->text();
    }
    parts.removeAll(QString());
    return parts.join(" | ").toStdString();
}

void WhenReady(std::function<bool()> step, int intervalMs) {
    constexpr qint64 kTimeoutMs = 5000;
    auto* timer = new QTimer(QCoreApplication::instance());
    WaitingSteps().push_back(timer);
    QElapsedTimer clock;
    clock.start();
    // The clock is copied in already started, so the timeout counts from the WhenReady call, not
    // the first try.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, step = std::move(step)] {
        if (step()) {
            EndStep(timer);
            return;
        }
        if (!clock.hasExpired(kTimeoutMs)) return;
        // Ended first, so that the listener doesn't report the same step again. Closing the
        // windows below lets a blocked exec() return and the test finish.
        EndStep(timer);
        QWidget* open = OpenModalWindow();
        ADD_FAILURE() << "the awaited window or state didn't come; open instead: "
                      << (open != nullptr ? WhatTheWindowSays(*open) : "no window");
        CloseModalWindows();
    });
    timer->start(intervalMs);
}

void WatchForUnexpectedWindows() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowWatchListener);
    // A window no step waits for is closed once it has shown for two looks
    // in a row, which leaves a step that has just dealt with its own window
    // the time to close it.
    auto* watch = new QTimer(QCoreApplication::instance());
    // The QPointer turns null when its window is deleted, so a new window at the same address
    // isn't taken for it.
    QObject::connect(watch, &QTimer::timeout, [previous = QPointer<QWidget>()]() mutable {
        // While a step waits this counts as no window, which also clears `previous`: after the
        // last step ends, a window again needs two looks.
        QWidget* open = WaitingSteps().empty() ? OpenModalWindow() : nullptr;
        if (open == nullptr || open != previous) {
            previous = open;
            return;
        }
        previous = nullptr;
        ADD_FAILURE() << "a window opened that the test didn't wait for: "
                      << WhatTheWindowSays(*open);
        CloseModalWindows();
    });
    watch->start(20);
}

void WritePolishTemplate(const TempFolder& folder, std::string_view name,
                         std::string_view document) {
    folder.Write(name, "[General]\r\nReportType=PolishRTF\r\n\r\n[FileNames]\r\nTemplateRTF=" +
                           std::string(document) + "\r\n\r\n[CUSTOMER]\r\nField=Customer.Name\r\n");
    // Taken against the folder part of the name: "templates/report.ini" with "REPORT.RTF" writes
    // "templates/REPORT.RTF".
    const std::filesystem::path beside = std::filesystem::path(name).parent_path() / document;
    folder.Write(beside.string(),
                 "{\\rtf1 To: {\\*\\bkmkstart CUSTOMER}name{\\*\\bkmkend CUSTOMER}\\par\r\n}");
}

// Must match WritePolishTemplate: the [CUSTOMER] line replaces the text inside its bookmark, and
// the keys of [General] and [FileNames] go into a new bookmark before the closing brace.
std::string ConvertedPolishDocument(std::string_view document) {
    return "{\\rtf1 To: {\\*\\bkmkstart CUSTOMER}[Field=Customer.Name;]{\\*\\bkmkend CUSTOMER}"
           "\\par\r\n{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=" +
           std::string(document) + ";]{\\*\\bkmkend GENERAL_PROPERTIES}}";
}

void WriteOtherTemplate(const TempFolder& folder, std::string_view name) {
    folder.Write(name, "[General]\r\nReportType=PlainNotes\r\n");
}

DialogTest::DialogTest() {
    // Set before the dialog is shown. `shell` is declared before `dialog`, so it outlives the
    // dialog that is given its address.
    dialog.SetShellServices(&shell);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

}  // namespace rendalix::testing
