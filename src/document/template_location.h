#pragma once
// Turns the template document path that a description file names into the
// full, upper-cased path to open.
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::document {

// Upper-cases a to z only.
void UpperCaseAsciiLetters(std::u16string& text);

// Upper-cases the path; a path starting with "Report\" (any case, a
// backslash) is made absolute against the folder of the program at
// `programPath` (it stays relative when that is ""), any other against the
// description file's folder.
void ResolveTemplatePath(std::u16string& templatePath, std::u16string_view descriptionPath,
                         std::u16string_view programPath);

// The template document path for a description written on Windows next to a
// file whose name holds Windows-1252 bytes (as old zip tools unpack it): the
// value in its Windows-1252 byte form, resolved as ResolveTemplatePath does.
// Nothing when that form is the value itself (nothing but ASCII).
std::optional<std::u16string> ResolveWindows1252TemplatePath(std::u16string_view value,
                                                             std::u16string_view descriptionPath,
                                                             std::u16string_view programPath);

// Puts a path without drive and not UNC under the base path's drive and folder.
void MakeAbsolutePath(std::u16string_view basePath, std::u16string& path);

}  // namespace rendalix::document
