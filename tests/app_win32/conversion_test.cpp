// CONVERT! from the dialog: a folder picked with Browse... converted into the
// result folder, the log and its summary, and the run's message pump: the
// commands work during a run, a second CONVERT! is refused, and closing the
// window ends the run after the template in progress.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_win32/resource.h"
#include "app_win32/win_text.h"
#include "dialog_test_support.h"
#include "platform/folder_lock.h"
#include "support/temp_folder.h"

namespace rendalix::app_win32::testing {
namespace {

using rendalix::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view kInvoiceIni =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=invoice.rtf\r\n"
    "[StaticFiles]\r\nlogo.svg\r\n[TOTAL]\r\nField=Invoice.Total\r\n";
constexpr std::string_view kInvoiceRtf = "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}";
constexpr std::string_view kNotesIni = "[General]\r\nReportType=Letter\r\n";

class ConversionTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        templates.Write("invoice.ini", kInvoiceIni);
        templates.Write("invoice.rtf", kInvoiceRtf);
        templates.Write("logo.svg", "<svg/>");
        templates.Write("notes.ini", kNotesIni);
        SetText(IDC_RESULT_FOLDER, results.u16());
        shell.folderAnswers.push_back(templates.u16());
        Click(IDC_BROWSE_TEMPLATE_FOLDER);
    }

    std::vector<std::string> ResultNames() const {
        return rendalix::testing::NamesIn(results.path());
    }

    TempFolder templates;
    TempFolder results;
};

// The whole log of a run over the fixture's list.
const std::u16string kLogOfTheList =
    u"Converting polish report templates:\r\n"
    u"invoice.ini: converted successfully\r\n"
    u"notes.ini: skipped (not a polish RTF or HTML report template)\r\n"
    u"----\r\n"
    u"Conversion finished: 1 converted successfully, 1 skipped, 0 errors";

TEST_F(ConversionTest, ConvertsTheListIntoTheResultFolderAndLogsEveryTemplate) {
    Click(IDC_CONVERT);

    EXPECT_EQ(Text(IDC_CONVERSION_LOG), kLogOfTheList);
    EXPECT_THAT(ResultNames(), ElementsAre("INVOICE.RTF", "logo.svg"));
    const std::string result = results.Read("INVOICE.RTF");
    EXPECT_THAT(result,
                HasSubstr("{\\*\\bkmkstart TOTAL}[Field=Invoice.Total;]{\\*\\bkmkend TOTAL}"));
    EXPECT_THAT(result, HasSubstr("{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;"));
    EXPECT_EQ(dialog.Commands().m_nConverted, 1);
    EXPECT_EQ(dialog.Commands().m_nSkipped, 1);
    EXPECT_EQ(dialog.Commands().m_nErrors, 0);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_CONVERT)));
    // The list stays, so the same list can be converted again; the log
    // starts anew.
    EXPECT_THAT(ListLines(), ElementsAre(u"invoice.ini", u"notes.ini"));
    Click(IDC_CONVERT);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG).find(u"Converting polish report templates:\r\ninvoice.ini"),
              0u);
    EXPECT_EQ(dialog.Commands().m_nConverted, 1);
}

// What the run left out follows the summary under a line of its own; the
// log before it is as without it (kLogOfTheList: nothing left out, no such
// block).
TEST_F(ConversionTest, TheLogEndsWithWhatTheRunLeftOut) {
    templates.Write("invoice.ini", std::string(kInvoiceIni) + "[TOTAL_]\r\nField=X\r\n");
    templates.Write("notes.ini", std::string(kNotesIni) + "[StaticFiles]\r\ngone.svg\r\n");
    Click(IDC_CONVERT);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG),
              kLogOfTheList +
                  u"\r\nCheck these templates:\r\n"
                  u"invoice.ini: section [TOTAL_] found no bookmark TOTAL_ in INVOICE.RTF; its "
                  u"lines are not in the result\r\n"
                  u"notes.ini: static file gone.svg is missing");
}

TEST_F(ConversionTest, AResultFolderThatCantBeCreatedIsLoggedAndNothingConverted) {
    templates.Write("blocker", "a file where a folder is needed");
    const std::u16string folder = templates.u16("blocker") + u"\\out";
    SetText(IDC_RESULT_FOLDER, folder);
    Click(IDC_CONVERT);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG), u"\r\nFolder for result " + folder + u" can't be created");
    EXPECT_THAT(ResultNames(), ElementsAre());
}

TEST_F(ConversionTest, ListCommandsGivenDuringTheRunTakeEffectAtOnce) {
    // Waiting in the queue until the pump after the first log header:
    // notes.ini is deleted and a file added, so the run converts
    // invoice.ini and then the added file.
    SelectLine(1);
    PostClick(IDC_DELETE_TEMPLATE);
    shell.fileAnswers = {templates.u16("invoice.ini")};
    bool convertEnabledDuringRun = true;
    shell.whileChoosingFile = [&] { convertEnabledDuringRun = IsWindowEnabled(Item(IDC_CONVERT)); };
    PostClick(IDC_ADD_TEMPLATE);

    Click(IDC_CONVERT);

    EXPECT_FALSE(convertEnabledDuringRun);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG),
              u"Converting polish report templates:\r\n"
              u"invoice.ini: converted successfully\r\n" +
                  templates.u16("invoice.ini") +
                  u": converted successfully\r\n"
                  u"----\r\n"
                  u"Conversion finished: 2 converted successfully, 0 skipped, 0 errors");
    EXPECT_THAT(ListLines(), ElementsAre(u"invoice.ini", templates.u16("invoice.ini")));
}

TEST_F(ConversionTest, ASecondConvertDuringTheRunIsRefused) {
    PostClick(IDC_CONVERT);
    Click(IDC_CONVERT);
    // One run: its log written once, its counts those of one run.
    EXPECT_EQ(Text(IDC_CONVERSION_LOG), kLogOfTheList);
}

TEST_F(ConversionTest, ClosingDuringTheRunEndsItAfterTheTemplateInProgress) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    Click(IDC_CONVERT);
    EXPECT_FALSE(IsWindow(window));
    // invoice.ini was in progress: its result is whole, and notes.ini was
    // not reached; no temporary file is left.
    EXPECT_THAT(ResultNames(), ElementsAre("INVOICE.RTF", "logo.svg"));
    EXPECT_THAT(results.Read("INVOICE.RTF"), HasSubstr("GENERAL_PROPERTIES"));
}

// While another run holds the result folder the run waits with the window's
// messages dispatched: the log says so and the commands work; once the folder
// is free the run goes on with the list as it then stands.
TEST_F(ConversionTest, WaitsForAnotherRunIntoTheResultFolder) {
    platform::FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(results.u16()), platform::FolderLockAttempt::Taken);
    const std::u16string waiting =
        u"Converting polish report templates:\r\n"
        u"Waiting for another conversion into " +
        results.u16() + u"\u2026";
    std::u16string logWhileWaiting;
    shell.fileAnswers = {templates.u16("invoice.ini")};
    shell.whileChoosingFile = [&] {
        logWhileWaiting = Text(IDC_CONVERSION_LOG);
        otherRun.Release();
    };
    PostClick(IDC_ADD_TEMPLATE);

    Click(IDC_CONVERT);

    EXPECT_EQ(logWhileWaiting, waiting);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG),
              waiting +
                  u"\r\ninvoice.ini: converted successfully\r\n"
                  u"notes.ini: skipped (not a polish RTF or HTML report template)\r\n" +
                  templates.u16("invoice.ini") +
                  u": converted successfully\r\n"
                  u"----\r\n"
                  u"Conversion finished: 2 converted successfully, 1 skipped, 0 errors");
}

// A close while the run waits ends it before it has written anything. (The
// other run's folder is freed meanwhile, so that a run that went on would
// show.)
TEST_F(ConversionTest, ClosingWhileTheRunWaitsEndsItWithNothingConverted) {
    platform::FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(results.u16()), platform::FolderLockAttempt::Taken);
    shell.whileChoosingFile = [&] { otherRun.Release(); };
    PostMessageW(window, WM_CLOSE, 0, 0);
    PostClick(IDC_ADD_TEMPLATE);

    Click(IDC_CONVERT);

    EXPECT_FALSE(IsWindow(window));
    EXPECT_THAT(ResultNames(), ElementsAre());
}

// A key pressed on a control, waiting in the queue for the run's pump.
void PostKey(HWND control, WPARAM key) {
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

// During a run the keyboard works as when the dialog is idle: Tab moves the
// focus along the tab order, from the list or a button.
TEST_F(ConversionTest, TabMovesTheFocusDuringTheRun) {
    struct Case {
        int from;
        int to;
    };
    for (const Case c : {Case{IDC_TEMPLATE_LIST, IDC_TEMPLATE_FOLDER},
                         Case{IDC_BROWSE_TEMPLATE_FOLDER, IDC_DELETE_TEMPLATE}}) {
        SCOPED_TRACE("from control " + std::to_string(c.from));
        SetFocus(Item(c.from));
        ASSERT_EQ(GetFocus(), Item(c.from));
        int focusDuringTheRun = 0;
        shell.whileChoosingFile = [&] { focusDuringTheRun = GetDlgCtrlID(GetFocus()); };
        PostKey(Item(c.from), VK_TAB);
        PostClick(IDC_ADD_TEMPLATE);

        Command(IDC_CONVERT);  // from the keyboard: the focus stays

        EXPECT_EQ(focusDuringTheRun, c.to);
        EXPECT_EQ(Text(IDC_CONVERSION_LOG), kLogOfTheList);
    }
}

// Escape during a run, from the list or a button, or from the log that
// holds the focus while the clicked CONVERT! is disabled, does what the
// close box does: the run ends after the template in progress and the
// window closes.
TEST_F(ConversionTest, EscapeDuringTheRunEndsItAfterTheTemplateInProgress) {
    struct Case {
        int focus;
        bool convertClicked;
    };
    for (const Case c : {Case{IDC_TEMPLATE_LIST, false}, Case{IDC_OPEN_RESULT_FOLDER, false},
                         Case{IDC_CONVERSION_LOG, true}}) {
        SCOPED_TRACE("from control " + std::to_string(c.focus));
        TempFolder fresh;
        CRendalixDlg another;
        another.SetShellServices(&shell);
        HWND dialogWindow = another.Create();
        ASSERT_NE(dialogWindow, nullptr);
        app_win32::SetWindowText(GetDlgItem(dialogWindow, IDC_RESULT_FOLDER), fresh.u16());
        another.Commands().FillTemplateList(templates.u16());
        HWND convert = GetDlgItem(dialogWindow, IDC_CONVERT);
        SetFocus(GetDlgItem(dialogWindow, c.focus));
        PostKey(GetDlgItem(dialogWindow, c.focus), VK_ESCAPE);

        if (c.convertClicked) {
            SendMessageW(convert, BM_CLICK, 0, 0);
        } else {
            SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(convert));
        }

        EXPECT_FALSE(IsWindow(dialogWindow));
        EXPECT_THAT(rendalix::testing::NamesIn(fresh.path()),
                    ElementsAre("INVOICE.RTF", "logo.svg"));
    }
}

// Escape while the run waits for another run's folder ends it with nothing
// converted, as the close box does.
TEST_F(ConversionTest, EscapeWhileTheRunWaitsEndsItWithNothingConverted) {
    platform::FolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(results.u16()), platform::FolderLockAttempt::Taken);
    shell.whileChoosingFile = [&] { otherRun.Release(); };
    SetFocus(Item(IDC_TEMPLATE_LIST));
    PostKey(Item(IDC_TEMPLATE_LIST), VK_ESCAPE);
    PostClick(IDC_ADD_TEMPLATE);

    Command(IDC_CONVERT);

    EXPECT_FALSE(IsWindow(window));
    EXPECT_THAT(ResultNames(), ElementsAre());
}

// The push buttons that show the default border (Enter would press them).
std::vector<int> ButtonsWithTheDefaultBorder(HWND dialog) {
    std::vector<int> ids;
    for (const int id : {IDC_ADD_TEMPLATE, IDC_BROWSE_TEMPLATE_FOLDER, IDC_DELETE_TEMPLATE,
                         IDC_CONVERT, IDC_OPEN_RESULT_FOLDER}) {
        const LONG style = GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE);
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ids.push_back(id);
    }
    return ids;
}

// A mouse click into a control that is no button.
void ClickInto(HWND control) {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The default border is on the push button with the focus, and on none
// while the focus is on another control: during the run (the focus on the
// log), and after it when the list is clicked.
TEST_F(ConversionTest, TheDefaultBorderFollowsTheFocus) {
    std::vector<int> duringTheRun{-1};
    shell.whileChoosingFile = [&] { duringTheRun = ButtonsWithTheDefaultBorder(window); };
    PostClick(IDC_ADD_TEMPLATE);
    Click(IDC_CONVERT);
    EXPECT_THAT(duringTheRun, ElementsAre());
    EXPECT_EQ(GetFocus(), Item(IDC_CONVERT));
    EXPECT_THAT(ButtonsWithTheDefaultBorder(window), ElementsAre(IDC_CONVERT));

    ClickInto(Item(IDC_TEMPLATE_LIST));
    EXPECT_EQ(GetFocus(), Item(IDC_TEMPLATE_LIST));
    EXPECT_THAT(ButtonsWithTheDefaultBorder(window), ElementsAre());

    Click(IDC_BROWSE_TEMPLATE_FOLDER);  // cancelled
    EXPECT_THAT(ButtonsWithTheDefaultBorder(window), ElementsAre(IDC_BROWSE_TEMPLATE_FOLDER));
    ClickInto(Item(IDC_CONVERSION_LOG));
    EXPECT_THAT(ButtonsWithTheDefaultBorder(window), ElementsAre());
}

// The caret follows the appended text (the edit control then scrolls to
// it by itself, which costs less than any other way under Wine).
TEST_F(ConversionTest, TheLogKeepsEveryLineWithTheCaretAtItsEnd) {
    // An edit control takes 32,767 characters unless told otherwise.
    dialog.SetLogText(u"Converting polish report templates:");
    SendMessageW(Item(IDC_CONVERSION_LOG), EM_SETSEL, 0, 10);
    const std::u16string line = u"\r\n" + std::u16string(1000, u'x') + u": converted successfully";
    for (int i = 0; i < 40; ++i) dialog.AppendToLog(line);
    dialog.AppendToLog(u"\r\n----");

    const std::u16string log = Text(IDC_CONVERSION_LOG);
    EXPECT_EQ(log.size(), 35 + 40 * line.size() + 6);
    EXPECT_EQ(log.substr(log.size() - 6), u"\r\n----");
    DWORD start = 0, end = 0;
    SendMessageW(Item(IDC_CONVERSION_LOG), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, log.size());
    EXPECT_EQ(end, log.size());
}

// What the log showed each time it was drawn: the line count, and where
// its last character stood in its client area.
struct LogDrawing {
    LRESULT lines;
    int lastCharacterTop;
};

// Records every drawing of the log while it lives.
class LogDrawings {
  public:
    explicit LogDrawings(HWND log) : m_log(log) {
        s_current = this;
        m_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~LogDrawings() {
        SetWindowLongPtrW(m_log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        s_current = nullptr;
    }
    LogDrawings(const LogDrawings&) = delete;
    LogDrawings& operator=(const LogDrawings&) = delete;

    std::vector<LogDrawing> drawings;

  private:
    static LRESULT CALLBACK Procedure(HWND log, UINT message, WPARAM wParam, LPARAM lParam) {
        LogDrawings& self = *s_current;
        if (message == WM_PAINT) {
            const LRESULT last = GetWindowTextLengthW(log) - 1;
            const LRESULT position = SendMessageW(log, EM_POSFROMCHAR, last, 0);
            self.drawings.push_back(
                {SendMessageW(log, EM_GETLINECOUNT, 0, 0), static_cast<short>(HIWORD(position))});
        }
        return CallWindowProcW(self.m_original, log, message, wParam, lParam);
    }

    static inline LogDrawings* s_current = nullptr;
    HWND m_log;
    WNDPROC m_original = nullptr;
};

struct LogRows {
    int top;     // of the first row shown
    int height;  // of each row
    int count;   // shown whole
};

LogRows RowsOf(HWND log) {
    const auto top = [&](int line) {
        const LRESULT character = SendMessageW(log, EM_LINEINDEX, line, 0);
        return static_cast<short>(HIWORD(SendMessageW(log, EM_POSFROMCHAR, character, 0)));
    };
    const int first = static_cast<int>(SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0));
    const int height = top(first + 1) - top(first);
    RECT client{};
    GetClientRect(log, &client);
    return {top(first), height, height > 0 ? (client.bottom - top(first)) / height : 0};
}

// A run longer than the log is high: every line once, in order, and every
// time the log is drawn during the run, its last line (the one just
// appended) shows at the bottom; the log is drawn once per append, never at
// its top in between.
TEST_F(ConversionTest, ALongRunShowsTheLastLineAtTheBottomEveryTimeTheLogIsDrawn) {
    std::u16string expected =
        u"Converting polish report templates:\r\n"
        u"invoice.ini: converted successfully\r\n"
        u"notes.ini: skipped (not a polish RTF or HTML report template)\r\n";
    constexpr int kTemplates = 20;
    for (int i = 0; i < kTemplates; ++i) {
        const std::string name = "t" + std::to_string(100 + i) + ".ini";
        templates.Write(name, kInvoiceIni);
        expected += std::u16string(name.begin(), name.end()) + u": converted successfully\r\n";
    }
    expected += u"----\r\nConversion finished: 21 converted successfully, 1 skipped, 0 errors";
    shell.folderAnswers.push_back(templates.u16());
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    HWND log = Item(IDC_CONVERSION_LOG);
    std::vector<LogDrawing> drawings;
    {
        const LogDrawings recorder(log);
        Click(IDC_CONVERT);
        drawings = recorder.drawings;
    }

    EXPECT_EQ(Text(IDC_CONVERSION_LOG), expected);
    EXPECT_TRUE(IsWindowVisible(log));
    const LogRows rows = RowsOf(log);
    ASSERT_GT(rows.height, 0);
    ASSERT_LT(rows.count, 22);
    // Two appends per template (its header, its result) and the summary.
    ASSERT_FALSE(drawings.empty());
    EXPECT_LE(drawings.size(), 2u * 22 + 1);
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const LogDrawing& drawing = drawings[i];
        SCOPED_TRACE("drawing " + std::to_string(i) + " of " + std::to_string(drawings.size()) +
                     " with " + std::to_string(drawing.lines) + " lines");
        const int lastRow = static_cast<int>(std::min<LRESULT>(drawing.lines, rows.count)) - 1;
        EXPECT_EQ(drawing.lastCharacterTop, rows.top + lastRow * rows.height);
    }
}

TEST_F(ConversionTest, AnEmptyListGivesTheSummaryWithThreeZeros) {
    shell.folderAnswers.push_back(results.u16());
    Click(IDC_BROWSE_TEMPLATE_FOLDER);
    Click(IDC_CONVERT);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG),
              u"Converting polish report templates:\r\n----\r\n"
              u"Conversion finished: 0 converted successfully, 0 skipped, 0 errors");
}

}  // namespace
}  // namespace rendalix::app_win32::testing
