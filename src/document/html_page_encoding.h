#pragma once
// Whether an HTML page says it is written in UTF-8, as readers learn it: a
// byte order mark, or a meta element in the page's first 1024 bytes
// (<meta charset="utf-8">, or an http-equiv content type with
// "charset=utf-8").
#include <string_view>

namespace rendalix::document {

bool DeclaresUtf8(std::string_view page);

}  // namespace rendalix::document
