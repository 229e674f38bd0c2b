// rendalix-small: the dialog that converts old report templates.
#include "app/rendalix_small_app.h"
#include "platform/process_memory.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // Toolkit warnings go to standard error; it must never be a result file.
    rendalix::platform::OpenClosedStandardStreams();
    rendalix::platform::PrepareHeapForLargeWork();
    rendalix::app::CRendalixSmallApp app(argc, argv);
    app.InitInstance();
    return 0;
}
