// rendalix-small: the dialog that converts old report templates.
#include "app/rendalix_small_app.h"
#include "platform/process_memory.h"

int main(int argc, char** argv) {
    rendalix::platform::PrepareHeapForLargeWork();
    rendalix::app::CRendalixSmallApp app(argc, argv);
    app.InitInstance();
    return 0;
}
