#pragma once
// Path arithmetic on the engine's wide paths. Templates come from Windows, so
// both "\" and "/" separate path parts everywhere here.
#include <string>
#include <string_view>

namespace rendalix::platform {

// The separator the engine puts between path parts it joins, and so the one
// in every path it builds and prints: the home's, "\" on Windows and "/"
// elsewhere.
extern const char16_t kPathSeparator;

bool IsPathSeparator(char16_t c);

// Offset of the last "\" or "/" in the path, or npos.
std::size_t FindLastSeparator(std::u16string_view path);

// Every "\" of the path turned into "/".
std::u16string WithForwardSlashes(std::u16string_view path);

// The parts of a path as a Windows path split delivers them, without its
// length limits:
//   drive      the first two characters when the second is ":", else empty;
//   directory  up to and including the last separator (either kind);
//   fileName   what follows, up to the last "." after the directory;
//   extension  from that last "." on (with the dot), else empty.
struct PathParts {
    std::u16string drive;
    std::u16string directory;
    std::u16string fileName;
    std::u16string extension;
};

PathParts SplitPath(std::u16string_view path);

// Joins parts as a Windows path join does: drive, directory (with a
// kPathSeparator added when it is non-empty and ends with no separator), file name, and the
// extension (with a "." added when it is non-empty and lacks one).
std::u16string MakePath(const PathParts& parts);

}  // namespace rendalix::platform
