// The main dialog as it opens: every control of dialog template 130 in its
// place, its texts and tab order, the default result folder, the icon, and
// the About box from the system menu.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_win32/resource.h"
#include "app_win32/win_text.h"
#include "conversion/result_folder.h"
#include "dialog_test_support.h"

namespace rendalix::app_win32::testing {
namespace {

using MainDialogTest = DialogTest;

// One expected control. The position and size are in dialog units, so DialogUnits has to turn them
// into pixels before they are compared with a real window rectangle.
struct ControlPlace {
    int id;
    std::u16string text;
    int x, y, width, height;
    bool visible;
};

TEST_F(MainDialogTest, EveryControlStandsWhereTemplate130PutsIt) {
    EXPECT_EQ(WindowText(window), u"Rendalix");
    // CONVERT! and the log follow the layout rules instead (see the layout tests).
    const ControlPlace places[] = {
        {IDC_RESULT_FOLDER, conversion::GetDefaultResultFolder(), 7, 138, 251, 14, true},
        {IDC_BROWSE_RESULT_FOLDER, u"Browse...", 263, 122, 50, 14, false},
        {IDC_ADD_TEMPLATE, u"Add...", 263, 59, 50, 14, true},
        {IDC_BROWSE_TEMPLATE_FOLDER, u"Browse...", 263, 41, 50, 14, true},
        {IDC_DELETE_TEMPLATE, u"Delete", 263, 74, 50, 14, true},
        {IDC_TEMPLATE_LIST, u"", 7, 59, 251, 60, true},
        {IDC_TEMPLATE_FOLDER, u"", 7, 41, 251, 14, true},
        {IDC_OPEN_RESULT_FOLDER, u"Open", 263, 138, 50, 14, true},
    };
    for (const ControlPlace& place : places) {
        SCOPED_TRACE(place.id);
        // ASSERT rather than EXPECT: the checks after it need a real control handle, so a missing
        // control ends the test here.
        ASSERT_NE(Item(place.id), nullptr);
        // Both rectangles go through Describe, so a mismatch prints as two readable texts instead
        // of raw RECT bytes.
        EXPECT_EQ(Describe(ControlRect(place.id)),
                  Describe(DialogUnits(place.x, place.y, place.width, place.height)));
        EXPECT_EQ(Text(place.id), place.text);
        // IsWindowVisible also looks at the parents, so the controls expected as visible pass only
        // while the dialog itself is shown. The comparison with FALSE turns its "any non-zero"
        // answer into a bool.
        EXPECT_EQ(IsWindowVisible(Item(place.id)) != FALSE, place.visible);
    }
    ASSERT_NE(Item(IDC_CONVERT), nullptr);
    EXPECT_EQ(Text(IDC_CONVERT), u"CONVERT!");
    ASSERT_NE(Item(IDC_CONVERSION_LOG), nullptr);
    EXPECT_EQ(Text(IDC_CONVERSION_LOG), u"");
    // The client area is the template's 320 x 246 dialog units.
    const RECT designed = DialogUnits(0, 0, 320, 246);
    // The rectangle starts at 0,0, so its right and bottom edges are also its width and height.
    EXPECT_EQ(ClientSize().cx, designed.right);
    EXPECT_EQ(ClientSize().cy, designed.bottom);
}

TEST_F(MainDialogTest, OpensCentredOnTheScreensWorkArea) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The sum of two opposite edges is twice the centre, which avoids halving. The tolerance of 1
    // allows for an odd leftover pixel: a 501 wide dialog on a 0 to 1920 work area may sit at 709
    // to 1210, sum 1919 against 1920.
    EXPECT_NEAR(rect.left + rect.right, work.left + work.right, 1);
    EXPECT_NEAR(rect.top + rect.bottom, work.top + work.bottom, 1);
}

// IDC_BROWSE_RESULT_FOLDER comes second in the template but is missing from this list, because
// GetNextDlgTabItem skips hidden controls.
TEST_F(MainDialogTest, TabOrderIsTemplateOrderOverTheVisibleControls) {
    const int order[] = {IDC_RESULT_FOLDER,   IDC_ADD_TEMPLATE,   IDC_BROWSE_TEMPLATE_FOLDER,
                         IDC_DELETE_TEMPLATE, IDC_TEMPLATE_LIST,  IDC_TEMPLATE_FOLDER,
                         IDC_CONVERT,         IDC_CONVERSION_LOG, IDC_OPEN_RESULT_FOLDER};
    HWND at = Item(order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Each step starts from the control really found, not from the expected one, so one
        // control out of place can make the following lines fail as well.
        at = GetNextDlgTabItem(window, at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), order[i]) << "after " << order[i - 1];
    }
    // After the last control the search wraps round to the first, which also shows that no further
    // tab stop follows the list.
    EXPECT_EQ(GetNextDlgTabItem(window, at, FALSE), Item(order[0]));
}

TEST_F(MainDialogTest, ResizableWithoutMinimizeOrMaximizeBoxAndFieldsReadOnly) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_NE(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    // Template 130 gives IDC_TEMPLATE_FOLDER no ES_READONLY (see resources_test.cpp), so the
    // running dialog has to have added it by now.
    for (const int id : {IDC_RESULT_FOLDER, IDC_TEMPLATE_FOLDER, IDC_CONVERSION_LOG}) {
        EXPECT_NE(GetWindowLongPtrW(Item(id), GWL_STYLE) & ES_READONLY, 0) << id;
    }
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_QUERYDRAGICON, 0, 0),
              reinterpret_cast<LRESULT>(dialog.m_hIcon));
}

TEST_F(MainDialogTest, FolderFieldsShowTheirWholePathAsTooltip) {
    HWND tooltip = dialog.PathTooltipWindow();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // 315 characters, more than the 80 that the szText buffer of NMTTDISPINFOW holds and more than
    // MAX_PATH. A handler that copies into szText would cut the path, so lpszText has to point at
    // a longer text. The last two letters are outside ASCII.
    const std::u16string longPath =
        u"C:\\" + std::u16string(300, u'x') + u"\\Szablony \u0105\u0119";
    for (const int id : {IDC_TEMPLATE_FOLDER, IDC_RESULT_FOLDER}) {
        SetText(id, longPath);
        // The request is built by hand as the tooltip would send it, so no mouse has to hover.
        // With TTF_IDISHWND, idFrom is the field's window handle rather than a number. lpszText
        // starts as null, so a notification nobody answers is noticed below.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tooltip;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(Item(id));
        info.hdr.code = TTN_GETDISPINFOW;
        info.uFlags = TTF_IDISHWND;
        SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_EQ(ToU16(info.lpszText), longPath) << id;
    }
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItem) {
    // FALSE asks for the window's own copy of the menu, with the items added to it; TRUE would
    // reset it to the standard menu.
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    // Guards the position count - 2 used for the separator.
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, UINT{MF_SEPARATOR});
    EXPECT_EQ(GetMenuItemID(menu, count - 1), UINT{IDM_ABOUTBOX});
    wchar_t text[64] = {};
    GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
    EXPECT_EQ(ToU16(text), u"&About Rendalix...");
}

// What the About box showed while it was open, read by a timer that the
// box's modal loop dispatches; the timer then presses its OK button.
struct AboutBoxSeen {
    bool opened = false;
    HWND owner = nullptr;
    std::u16string caption;
    std::vector<std::u16string> texts;
    bool okIsDefault = false;
    RECT rect{};
};
// Where the callbacks below leave their findings, since a timer procedure gets no pointer from its
// caller. It is set only while OpenAboutWith runs and points at that function's local variable.
AboutBoxSeen* g_seen = nullptr;

// Child windows are listed in z-order, which for a fresh dialog is the order of its template; the
// expected texts rely on that. TRUE keeps the listing going.
BOOL CALLBACK RecordChildText(HWND child, LPARAM) {
    g_seen->texts.push_back(WindowText(child));
    return TRUE;
}

// TRUE passes on to the thread's next window, FALSE ends the search. Everything is read before the
// click on OK, because that click ends the box.
BOOL CALLBACK FindAboutBox(HWND candidate, LPARAM) {
    if (WindowText(candidate) != u"About RendalixSmall") return TRUE;
    g_seen->opened = true;
    g_seen->owner = GetWindow(candidate, GW_OWNER);
    g_seen->caption = WindowText(candidate);
    GetWindowRect(candidate, &g_seen->rect);
    EnumChildWindows(candidate, RecordChildText, 0);
    HWND ok = GetDlgItem(candidate, IDOK);
    g_seen->okIsDefault = LOWORD(SendMessageW(candidate, DM_GETDEFID, 0, 0)) == IDOK;
    SendMessageW(ok, BM_CLICK, 0, 0);
    return FALSE;
}

// Works once: without KillTimer the timer would fire again every 10 ms.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    EnumThreadWindows(GetCurrentThreadId(), FindAboutBox, 0);
}

// The timer has to be set before the command is sent, because SendMessageW returns only after the
// modal box has closed. Without a window, SetTimer ignores the id 0 and picks one itself, which
// CloseAboutBox receives as its timer argument.
AboutBoxSeen OpenAboutWith(HWND window, WPARAM systemCommand) {
    AboutBoxSeen seen;
    g_seen = &seen;
    SetTimer(nullptr, 0, 10, CloseAboutBox);
    SendMessageW(window, WM_SYSCOMMAND, systemCommand, 0);
    g_seen = nullptr;
    return seen;
}

TEST_F(MainDialogTest, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
    // The system keeps the low four bits of a WM_SYSCOMMAND value for itself, so a handler has to
    // mask them off: 17 & 0xFFF0 and 31 & 0xFFF0 both give 16.
    for (const WPARAM command : {WPARAM{16}, WPARAM{17}, WPARAM{31}}) {
        SCOPED_TRACE(command);
        const AboutBoxSeen seen = OpenAboutWith(window, command);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.owner, window);
        EXPECT_THAT(seen.texts, ::testing::ElementsAre(u"RendalixSmall, Version 1.0",
                                                       u"Converts old report templates.", u"OK"));
        EXPECT_TRUE(seen.okIsDefault);
        // Centred over the main dialog.
        RECT main{};
        GetWindowRect(window, &main);
        EXPECT_NEAR(seen.rect.left + seen.rect.right, main.left + main.right, 1);
        EXPECT_NEAR(seen.rect.top + seen.rect.bottom, main.top + main.bottom, 1);
    }
    // Closed with OK, the main dialog stays as it was.
    EXPECT_TRUE(IsWindow(window));
    // A modal box disables its owner while it is open, so this shows that the main dialog takes
    // input again.
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(MainDialogTest, CloseEndsTheDialogWithoutAQuestion) {
    SendMessageW(window, WM_CLOSE, 0, 0);
    DispatchPending();  // the dialog's Cancel command comes by the queue
    EXPECT_FALSE(IsWindow(window));
    // The C++ object has to let go of its handle too, not only the window disappear.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(MainDialogTest, EnterInAFieldDoesNotCloseTheDialog) {
    // Template 130 has no IDOK button, yet the dialog manager still sends an IDOK command when
    // Enter is pressed and there is no default button. The same command is sent here directly.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(window));
}

}  // namespace
}  // namespace rendalix::app_win32::testing
