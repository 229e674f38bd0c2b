// rendalix-small: the dialog that converts old report templates.
#include "app/rendalix_small_app.h"

int main(int argc, char** argv) {
    rendalix::app::CRendalixSmallApp app(argc, argv);
    app.InitInstance();
    return 0;
}
