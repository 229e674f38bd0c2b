// The layout rules: CONVERT! keeps its corner and the log fills the space
// left of and above it; the window can't be dragged smaller than the minimum.
#include "app_win32/dialog_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app_win32/dpi_scaling.h"
#include "app_win32/resource.h"
#include "dialog_test_support.h"

namespace rendalix::app_win32::testing {
namespace {

RECT Rect(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

TEST(DialogLayout, ButtonKeepsItsCornerAndTheLogFillsTheRestInDesignPixels) {
    const LayoutScale design = LayoutScaleOfBaseUnits(6, 13);
    const LogAndButtonRects rects = ComputeLogAndButtonRects({480, 400}, {153, 26}, design);
    EXPECT_EQ(Describe(rects.button), Describe(Rect(314, 361, 153, 26)));
    EXPECT_EQ(Describe(rects.log), Describe(Rect(11, 255, 456, 93)));

    // A font with base units 9 x 20 (1.5 and about 1.54 times the design's).
    const LogAndButtonRects larger =
        ComputeLogAndButtonRects({720, 615}, {230, 40}, LayoutScaleOfBaseUnits(9, 20));
    EXPECT_EQ(Describe(larger.button), Describe(Rect(720 - 20 - 230, 615 - 20 - 40, 230, 40)));
    EXPECT_EQ(Describe(larger.log), Describe(Rect(17, 392, 720 - 17 - 20, 555 - 20 - 392)));
}

TEST(DialogLayout, DraggingBelowTheMinimumPushesTheBottomAndRightEdgesOut) {
    const SIZE minimum{490, 430};
    struct Case {
        RECT proposed;
        RECT corrected;
    };
    const Case cases[] = {
        {{100, 200, 590, 630}, {100, 200, 590, 630}},  // exactly the minimum
        {{100, 300, 700, 600}, {100, 300, 700, 730}},  // top dragged down
        {{250, 100, 600, 700}, {250, 100, 740, 700}},  // left dragged right
        {{0, 0, 10, 10}, {0, 0, 490, 430}},
    };
    for (const Case& c : cases) {
        RECT rect = c.proposed;
        CorrectSizingRect(rect, minimum);
        EXPECT_EQ(Describe(rect), Describe(c.corrected)) << Describe(c.proposed);
    }
}

TEST(DialogLayout, TheWindowHoldsTheDesignedClientAreaWithItsFrameWhereTheScreenAllows) {
    struct Case {
        const char* name;
        SIZE workArea;
        SIZE window;
    };
    // 480 x 400 client pixels of the design font, a frame of 8 + 8 by 8 + 8
    // and a 19-pixel caption.
    const Case cases[] = {
        {"room enough", {1280, 994}, {496, 435}},
        {"exactly enough", {496, 435}, {496, 435}},
        {"work area too low", {1024, 400}, {496, 400}},
        {"work area too narrow and too low", {480, 300}, {480, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SIZE window = FittedWindowSize({480, 400}, {16, 35}, c.workArea);
        EXPECT_EQ(window.cx, c.window.cx);
        EXPECT_EQ(window.cy, c.window.cy);
    }
}

using DialogResizeTest = DialogTest;

LayoutScale ScaleOf(HWND window) {
    RECT units{0, 0, 4, 8};
    MapDialogRect(window, &units);
    return LayoutScaleOfBaseUnits(units.right, units.bottom);
}

TEST_F(DialogResizeTest, OnResizingOnlyTheButtonAndTheLogMove) {
    const RECT listBefore = ControlRect(IDC_TEMPLATE_LIST);
    const RECT openBefore = ControlRect(IDC_OPEN_RESULT_FOLDER);
    const RECT buttonBefore = ControlRect(IDC_CONVERT);
    const SIZE button{buttonBefore.right - buttonBefore.left,
                      buttonBefore.bottom - buttonBefore.top};
    // The button keeps the size the template gives it.
    const RECT designed = DialogUnits(211, 223, 102, 16);
    EXPECT_EQ(button.cx, designed.right - designed.left);
    EXPECT_EQ(button.cy, designed.bottom - designed.top);

    for (const SIZE grow : {SIZE{0, 0}, SIZE{200, 150}, SIZE{37, 0}}) {
        RECT window_rect{};
        GetWindowRect(window, &window_rect);
        SetWindowPos(window, nullptr, 0, 0, window_rect.right - window_rect.left + grow.cx,
                     window_rect.bottom - window_rect.top + grow.cy, SWP_NOMOVE | SWP_NOZORDER);
        const LogAndButtonRects expected =
            ComputeLogAndButtonRects(ClientSize(), button, ScaleOf(window));
        EXPECT_EQ(Describe(ControlRect(IDC_CONVERT)), Describe(expected.button));
        EXPECT_EQ(Describe(ControlRect(IDC_CONVERSION_LOG)), Describe(expected.log));
        EXPECT_EQ(Describe(ControlRect(IDC_TEMPLATE_LIST)), Describe(listBefore));
        EXPECT_EQ(Describe(ControlRect(IDC_OPEN_RESULT_FOLDER)), Describe(openBefore));
    }
}

TEST_F(DialogResizeTest, AClientAreaTooSmallCutsOffInsteadOfOverlapping) {
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150));
    // The button stays below the result folder's row and the log below it.
    const RECT open = ControlRect(IDC_OPEN_RESULT_FOLDER);
    const RECT log = ControlRect(IDC_CONVERSION_LOG);
    EXPECT_GT(log.top, open.bottom);
    EXPECT_GT(ControlRect(IDC_CONVERT).top, log.bottom);
}

SIZE WindowSize(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
}

// What a drag of the frame to a tiny window is corrected to.
SIZE DraggedToTheMinimum(HWND window) {
    RECT proposed{50, 60, 150, 160};
    SendMessageW(window, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.left, 50);
    EXPECT_EQ(proposed.top, 60);
    return {proposed.right - proposed.left, proposed.bottom - proposed.top};
}

// The window opens at the smallest size the frame can be dragged to, so the
// first drag changes nothing: the client area of the template with the
// window's own frame.
TEST_F(DialogResizeTest, TheWindowOpensAtItsMinimumSize) {
    const SIZE opening = WindowSize(window);
    const SIZE minimum = DraggedToTheMinimum(window);
    EXPECT_EQ(minimum.cx, opening.cx);
    EXPECT_EQ(minimum.cy, opening.cy);

    const RECT designed = DialogUnits(0, 0, 320, 246);
    const SIZE work = WorkArea(window);
    ASSERT_GE(work.cx, opening.cx);
    ASSERT_GE(work.cy, opening.cy);
    EXPECT_EQ(ClientSize().cx, designed.right);
    EXPECT_EQ(ClientSize().cy, designed.bottom);
}

// A window manager resizes the window itself and asks for its smallest
// size (WM_GETMINMAXINFO) instead of sending WM_SIZING; a program's resize
// goes the same way. Neither makes the window smaller than its minimum.
TEST_F(DialogResizeTest, NoResizeMakesTheWindowSmallerThanItsMinimum) {
    const SIZE minimum = DraggedToTheMinimum(window);
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, minimum.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, minimum.cy);

    for (const SIZE size : {SIZE{280, 200}, SIZE{minimum.cx - 1, minimum.cy + 50}}) {
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const SIZE now = WindowSize(window);
        EXPECT_EQ(now.cx, std::max(size.cx, minimum.cx));
        EXPECT_EQ(now.cy, std::max(size.cy, minimum.cy));
    }
}

// Every control but the hidden Browse... 1005 stays visible, whole inside
// the client area and clear of the others, whatever the window's size.
void ExpectEveryControlVisible(HWND window) {
    std::vector<std::pair<int, RECT>> shown;
    RECT client{};
    GetClientRect(window, &client);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id == IDC_BROWSE_RESULT_FOLDER) continue;
        EXPECT_TRUE(IsWindowVisible(child)) << "control " << id;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right &&
                    rect.bottom <= client.bottom && rect.right > rect.left &&
                    rect.bottom > rect.top)
            << "control " << id << " at " << Describe(rect) << " in " << Describe(client);
        for (const auto& [otherId, other] : shown) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &rect, &other))
                << "controls " << id << " and " << otherId;
        }
        shown.emplace_back(id, rect);
    }
}

TEST_F(DialogResizeTest, EveryControlStaysVisibleOnResizing) {
    const SIZE opening = WindowSize(window);
    for (const SIZE size : {SIZE{opening.cx + 300, opening.cy + 200}, opening,
                            SIZE{opening.cx + 1, opening.cy}, SIZE{opening.cx, opening.cy + 90}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        ExpectEveryControlVisible(window);
    }
    // A run appending to the log leaves it drawn and visible.
    dialog.AppendToLog(u"\r\nt079.ini: ");
    dialog.ScrollLogToEnd();
    dialog.RepaintLog();
    ExpectEveryControlVisible(window);
}

LONG FontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

void SendDpiChange(HWND window, UINT dpi, RECT suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Moved to a monitor of another dpi, the dialog is drawn anew at it: the
// font of that dpi where the template fits the work area in it, otherwise a
// smaller one in which it fits (Wine's null driver has one 1024 x 768
// screen, too small for the template at 192 dpi); every control where the
// template puts it in that font, whole and clear of the others, in the
// window Windows suggests and at the new minimum. Moved back, everything is
// as it was.
TEST_F(DialogResizeTest, ADpiChangeRescalesFontsControlsAndSizes) {
    const int ids[] = {IDC_TEMPLATE_LIST, IDC_CONVERT, IDC_CONVERSION_LOG, IDC_OPEN_RESULT_FOLDER};
    std::vector<RECT> before;
    for (int id : ids) before.push_back(ControlRect(id));
    RECT opening{};
    GetWindowRect(window, &opening);
    const LONG font = FontHeight(Item(IDC_CONVERT));
    const RECT button = ControlRect(IDC_CONVERT);
    const UINT dpi = WindowDpi(window);
    const SIZE work = WorkArea(window);
    ASSERT_EQ(work.cx, 1024);
    ASSERT_EQ(work.cy, 768);
    ASSERT_EQ(dpi, 96u);

    struct Case {
        UINT dpi;
        bool templateFitsInTheDpisFont;
    };
    for (const Case c : {Case{120, true}, Case{192, false}, Case{288, false}}) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        const double scale = double(c.dpi) / dpi;
        const LONG width = opening.right - opening.left;
        const LONG height = opening.bottom - opening.top;
        SendDpiChange(window, c.dpi,
                      {opening.left, opening.top, opening.left + LONG(width * scale),
                       opening.top + LONG(height * scale)});

        const LONG dpisFont = MulDiv(font, int(c.dpi), int(dpi));
        const LONG newFont = FontHeight(Item(IDC_CONVERT));
        EXPECT_EQ(FontHeight(Item(IDC_TEMPLATE_LIST)), newFont);
        if (c.templateFitsInTheDpisFont) {
            EXPECT_EQ(newFont, dpisFont);
            const RECT scaled = ControlRect(IDC_CONVERT);
            EXPECT_NEAR(double(scaled.right - scaled.left) / (button.right - button.left), scale,
                        0.25);
            EXPECT_NEAR(double(scaled.bottom - scaled.top) / (button.bottom - button.top), scale,
                        0.25);
        } else {
            EXPECT_LT(newFont, dpisFont);
            EXPECT_GT(newFont, font);
        }
        // The suggested size, inside the work area and not below the new
        // minimum; the minimum fits the work area too.
        const SIZE size = WindowSize(window);
        EXPECT_LE(size.cx, work.cx);
        EXPECT_LE(size.cy, work.cy);
        ExpectEveryControlVisible(window);
        const SIZE minimum = DraggedToTheMinimum(window);
        EXPECT_LE(minimum.cx, size.cx);
        EXPECT_LE(minimum.cy, size.cy);
        SetWindowPos(window, nullptr, 0, 0, minimum.cx, minimum.cy, SWP_NOMOVE | SWP_NOZORDER);
        ExpectEveryControlVisible(window);

        SendDpiChange(window, dpi, opening);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(Describe(ControlRect(ids[i])), Describe(before[i])) << "control " << ids[i];
        }
        EXPECT_EQ(FontHeight(Item(IDC_CONVERT)), font);
        EXPECT_EQ(WindowSize(window).cx, opening.right - opening.left);
        EXPECT_EQ(WindowSize(window).cy, opening.bottom - opening.top);
        ExpectEveryControlVisible(window);
    }
}

// ---- The dialog at each dpi on screens of several sizes ----

// A dialog fitted into a work area of its own, moved between dpis as
// Windows moves it between monitors.
class DialogOnAScreen {
  public:
    explicit DialogOnAScreen(SIZE workArea) : m_dialog(nullptr, workArea) {
        m_window = m_dialog.Create();
        EXPECT_NE(m_window, nullptr);
        m_dpi = WindowDpi(m_window);
    }

    // WM_DPICHANGED with the window scaled by the change, as Windows suggests it.
    void MoveTo(UINT dpi) {
        RECT rect{};
        GetWindowRect(m_window, &rect);
        const LONG width = MulDiv(rect.right - rect.left, int(dpi), int(m_dpi));
        const LONG height = MulDiv(rect.bottom - rect.top, int(dpi), int(m_dpi));
        SendDpiChange(m_window, dpi, {rect.left, rect.top, rect.left + width, rect.top + height});
        m_dpi = dpi;
    }

    HWND Window() const { return m_window; }
    UINT Dpi() const { return m_dpi; }
    LONG Font() const { return FontHeight(GetDlgItem(m_window, IDC_CONVERT)); }

  private:
    CRendalixDlg m_dialog;
    HWND m_window = nullptr;
    UINT m_dpi = 96;
};

bool Fits(SIZE size, SIZE room) {
    return size.cx <= room.cx && size.cy <= room.cy;
}

std::string Describe(SIZE size) {
    return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

// At 120, 144, 192 and 288 dpi, started at each and moved between them, on
// screens where the template fits with its frame, where it fits only
// without the frame, and where it fits only in a smaller font: the window
// lies inside the work area with every control whole and clear of the
// others, at its opening size and at its minimum; its font is the dpi's own
// where the window fits in it, otherwise a smaller one, never below the
// template's font at 96 dpi (a screen smaller than the window at 96 dpi
// gets that font and a window cut to the screen).
TEST(DialogDpiTable, EveryControlWholeAtEveryDpiOnEveryScreen) {
    const UINT dpis[] = {96, 120, 144, 192, 288};
    // Each dpi's font and smallest window where the screen is no limit.
    std::map<UINT, std::pair<LONG, SIZE>> roomy;
    {
        DialogOnAScreen large({4000, 3000});
        for (const UINT dpi : dpis) {
            large.MoveTo(dpi);
            roomy[dpi] = {large.Font(), DraggedToTheMinimum(large.Window())};
        }
    }
    const LONG smallestFont = roomy[96].first;
    const SIZE frame = [] {
        DialogOnAScreen any({4000, 3000});
        const SIZE window = WindowSize(any.Window());
        RECT client{};
        GetClientRect(any.Window(), &client);
        return SIZE{window.cx - client.right, window.cy - client.bottom};
    }();

    for (const UINT start : {120u, 144u, 192u, 288u}) {
        const SIZE own = roomy[start].second;
        const std::pair<const char*, SIZE> screens[] = {
            {"1024x768", {1024, 768}},
            {"800x600", {800, 600}},
            {"640x480", {640, 480}},
            {"the window exactly", own},
            {"the client area but not the frame", {own.cx - frame.cx / 2, own.cy - frame.cy / 2}},
            {"less than the window at 96 dpi",
             {roomy[96].second.cx - 40, roomy[96].second.cy - 40}},
        };
        for (const auto& [screenName, work] : screens) {
            DialogOnAScreen screen(work);
            screen.MoveTo(start);
            for (const UINT dpi : {start, 96u, 120u, 144u, 192u, 288u, start}) {
                if (dpi != screen.Dpi()) screen.MoveTo(dpi);
                SCOPED_TRACE("started at " + std::to_string(start) + " dpi on a screen of " +
                             screenName + " (" + Describe(work) + "), now at " +
                             std::to_string(dpi) + " dpi");
                const auto& [dpisFont, dpisWindow] = roomy[dpi];
                const SIZE window = WindowSize(screen.Window());
                EXPECT_TRUE(Fits(window, work)) << "window " << Describe(window);
                if (!Fits(roomy[96].second, work)) {
                    // No font is made smaller than that: the window is cut.
                    EXPECT_EQ(screen.Font(), smallestFont);
                    continue;
                }
                if (Fits(dpisWindow, work)) {
                    EXPECT_EQ(screen.Font(), dpisFont);
                } else {
                    EXPECT_LT(screen.Font(), dpisFont);
                    EXPECT_GE(screen.Font(), smallestFont);
                }
                ExpectEveryControlVisible(screen.Window());
                const SIZE minimum = DraggedToTheMinimum(screen.Window());
                EXPECT_TRUE(Fits(minimum, window)) << "minimum " << Describe(minimum);
                SetWindowPos(screen.Window(), nullptr, 0, 0, minimum.cx, minimum.cy,
                             SWP_NOMOVE | SWP_NOZORDER);
                ExpectEveryControlVisible(screen.Window());
            }
        }
    }
}

// The dialog as it opens at the dpi of the session, on the screen it has:
// inside the work area, every control whole and clear of the others, and at
// its minimum size. scripts/test-windows runs it at 192 and 288 dpi too, where
// the template is larger than the screen and Windows makes the window smaller
// than the template before the dialog sees it.
TEST(DialogDpiTable, TheWindowOpensWholeOnItsScreen) {
    CRendalixDlg dialog;
    HWND window = dialog.Create();
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(std::to_string(WindowDpi(window)) + " dpi");
    const SIZE size = WindowSize(window);
    EXPECT_TRUE(Fits(size, WorkArea(window))) << "window " << Describe(size);
    ExpectEveryControlVisible(window);
    const SIZE minimum = DraggedToTheMinimum(window);
    EXPECT_EQ(Describe(minimum), Describe(size));
}

}  // namespace
}  // namespace rendalix::app_win32::testing
