// rendalix-small.exe: the dialog application for Windows.
#include <windows.h>

#include "app_win32/rendalix_small_app.h"
#include "platform/process_memory.h"

// The heap is prepared before the application object exists; the exit code is 0 whatever
// InitInstance reports.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    rendalix::platform::PrepareHeapForLargeWork();
    rendalix::app_win32::CRendalixSmallApp app(instance);
    app.InitInstance();
    return 0;
}
