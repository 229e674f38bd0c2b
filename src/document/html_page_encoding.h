#pragma once
// Whether an HTML page says it is written in UTF-8, as readers learn it: a
// byte order mark, or a meta element in the page's first 1024 bytes
// (<meta charset="utf-8">, or an http-equiv content type with
// "charset=utf-8").
#include <string>
#include <string_view>

namespace rendalix::document {

bool DeclaresUtf8(std::string_view page);

// Bytes from 0x80 up (characters U+0080 to U+00FF) written as character
// references, so that a UTF-8 page stays UTF-8.
std::string WithHighBytesAsReferences(std::string text);

}  // namespace rendalix::document
