#pragma once
// The application: starts the common controls and runs the main dialog
// modally; the program ends when the dialog closes.
#include <windows.h>

namespace rendalix::app_win32 {

class CRendalixSmallApp {
  public:
    explicit CRendalixSmallApp(HINSTANCE instance) : m_instance(instance) {}
    // Returns when the main dialog has been closed.
    void InitInstance();

  private:
    HINSTANCE m_instance;
};

}  // namespace rendalix::app_win32
