/*
 * Works out a centred position in screen coordinates, clamps it to the monitor's work area and
 * moves the window without resizing, reordering or activating it.
 */
#include "app_win32/window_placement.h"

#include <algorithm>

namespace rendalix::app_win32 {

void CentreWindow(HWND window, HWND over) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const HMONITOR where =
        MonitorFromWindow(over != nullptr ? over : window, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(where, &monitor)) return;
    const RECT work = monitor.rcWork;

    RECT centre = work;
    // A hidden `over` still decides the monitor, but its rectangle is not used.
    if (over != nullptr && IsWindowVisible(over)) GetWindowRect(over, &centre);
    // With a centre from 100 to 900 and a window 300 wide, left is (100 + 900 - 300) / 2 = 350.
    LONG left = (centre.left + centre.right - width) / 2;
    LONG top = (centre.top + centre.bottom - height) / 2;
    // Inside the work area; a window larger than it keeps its top left corner there.
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace rendalix::app_win32
