// The layout rules: CONVERT! keeps its corner and the log fills the space
// left of and above it; the window can't be dragged smaller than the minimum.
#include "app_win32/dialog_layout.h"

#include <gtest/gtest.h>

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
    const LayoutScale design = LayoutScaleOfBaseUnits(6, 13);
    struct Case {
        RECT proposed;
        RECT corrected;
    };
    const Case cases[] = {
        {{100, 200, 590, 630}, {100, 200, 590, 630}},  // exactly 490 x 430
        {{100, 300, 700, 600}, {100, 300, 700, 730}},  // top dragged down
        {{250, 100, 600, 700}, {250, 100, 740, 700}},  // left dragged right
        {{0, 0, 10, 10}, {0, 0, 490, 430}},
    };
    for (const Case& c : cases) {
        RECT rect = c.proposed;
        CorrectSizingRect(rect, design);
        EXPECT_EQ(Describe(rect), Describe(c.corrected)) << Describe(c.proposed);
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

TEST_F(DialogResizeTest, AWindowMadeTooSmallCutsOffInsteadOfOverlapping) {
    SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    // The button stays below the result folder's row and the log below it.
    const RECT open = ControlRect(IDC_OPEN_RESULT_FOLDER);
    const RECT log = ControlRect(IDC_CONVERSION_LOG);
    EXPECT_GT(log.top, open.bottom);
    EXPECT_GT(ControlRect(IDC_CONVERT).top, log.bottom);
}

TEST_F(DialogResizeTest, DraggingTheFrameIsHeldAtTheMinimum) {
    RECT proposed{50, 60, 150, 160};
    SendMessageW(window, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed));
    const SIZE minimum = MinimumWindowSize(ScaleOf(window));
    EXPECT_EQ(Describe(proposed), Describe(Rect(50, 60, minimum.cx, minimum.cy)));
}

}  // namespace
}  // namespace rendalix::app_win32::testing
