#include "app/app_icon.h"

#include <QString>

// The resource lives in a static library, so it is registered by hand.
static void RegisterApplicationResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(rendalix_small);
        return true;
    }();
    (void)registered;
}

namespace rendalix::app {

QIcon LoadApplicationIcon() {
    RegisterApplicationResources();
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/rendalix-small-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace rendalix::app
