#pragma once
// Wildcards in PATH arguments, expanded as Windows programs expand them
// (Windows shells hand "*" and "?" to the program as typed).
#include <string>
#include <vector>

namespace rendalix::cli {

// Each path whose last part holds "*" (any run of characters, none
// included) or "?" (exactly one character) becomes the entries of its folder
// whose names match that part, letters A to Z in either case, files and
// folders alike, in the order of the template folder listing; each keeps the
// folder part as written. A path whose pattern matches nothing, and a path
// without wildcards in its last part, stays as it is.
std::vector<std::u16string> ExpandWildcardPaths(const std::vector<std::u16string>& paths);

// Whether the name matches the pattern of "*" and "?".
bool MatchesWildcardPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace rendalix::cli
