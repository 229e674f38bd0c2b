#include "app/app_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <climits>
#include <string>

namespace rendalix::testing {

namespace {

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

bool FakeShellServices::OpenFolder(const QString& folder) {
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
        EXPECT_LT(metrics.horizontalAdvance(button->text()), button->width() - 8);
        EXPECT_LT(metrics.height(), button->height() - 4);
    }
}

QStringList OverlappingControls(const QWidget& dialog) {
    QList<const QWidget*> shown;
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

void WhenReady(std::function<bool()> step, int intervalMs) {
    constexpr qint64 kTimeoutMs = 5000;
    auto* timer = new QTimer(QCoreApplication::instance());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, step = std::move(step)] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!clock.hasExpired(kTimeoutMs)) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the awaited window or state didn't come";
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    timer->start(intervalMs);
}

void WritePolishTemplate(const TempFolder& folder, std::string_view name,
                         std::string_view document) {
    folder.Write(name, "[General]\r\nReportType=PolishRTF\r\n\r\n[FileNames]\r\nTemplateRTF=" +
                           std::string(document) + "\r\n\r\n[CUSTOMER]\r\nField=Customer.Name\r\n");
    const std::filesystem::path beside = std::filesystem::path(name).parent_path() / document;
    folder.Write(beside.string(),
                 "{\\rtf1 To: {\\*\\bkmkstart CUSTOMER}name{\\*\\bkmkend CUSTOMER}\\par\r\n}");
}

std::string ConvertedPolishDocument(std::string_view document) {
    return "{\\rtf1 To: {\\*\\bkmkstart CUSTOMER}[Field=Customer.Name;]{\\*\\bkmkend CUSTOMER}"
           "\\par\r\n{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=" +
           std::string(document) + ";]{\\*\\bkmkend GENERAL_PROPERTIES}}";
}

void WriteOtherTemplate(const TempFolder& folder, std::string_view name) {
    folder.Write(name, "[General]\r\nReportType=PlainNotes\r\n");
}

DialogTest::DialogTest() {
    dialog.SetShellServices(&shell);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

}  // namespace rendalix::testing
