#pragma once
// The order of names in the access and performance reports: without regard to case, letters of
// code page 1252 (the system's, one byte a character) folded to small ones, then byte values.

#include <string_view>

namespace engine {

// Below 0, 0 or above 0 as a sorts before, with or after b.
int CompareNamesNoCase(std::string_view a, std::string_view b);

}  // namespace engine
