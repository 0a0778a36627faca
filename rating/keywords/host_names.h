#pragma once
// Host-name helpers of the rating module.

#include <string>

namespace rating {

// Cuts `host` at its first delimiter (kWordDelimiters with a backslash in place of the full
// stop). 0 unless it then holds at least two "."; else, with `strip`, removes a leading "www."
// (any case), or a leading "ww" with the characters of "w1234567890.-" after it when that prefix
// is 3 to 5 characters long, and returns 1 when a prefix was removed.
int NormalizeHostName(std::string* host, int strip);

// Removes everything up to and including the first "."; 0 when there is none, else 1.
int StripFirstLabel(std::string* host);

}  // namespace rating
