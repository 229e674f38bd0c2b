#pragma once
// The engine speaks UTF-16 strings, Qt speaks QString; these convert at the
// boundary between the two.
#include <QString>
#include <string>
#include <string_view>

namespace rendalix::app {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

}  // namespace rendalix::app
