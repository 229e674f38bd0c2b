#pragma once
// The application icon, drawn for 16, 32 and 48 pixels and built into the
// program as a Qt resource.
#include <QIcon>

namespace rendalix::app {

QIcon LoadApplicationIcon();

}  // namespace rendalix::app
