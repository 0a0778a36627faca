#pragma once
// Whole-word search of a keyword in a lower-cased text: the rules every rating shares.

#include <cstddef>

namespace rating {

// The largest number of characters of a text that a rating looks at.
inline constexpr std::size_t kMaxRatedText = 1023;

// Copies at most kMaxRatedText characters of `text` into `copy` (kMaxRatedText + 1 bytes),
// lower-cased; returns the copy's length.
std::size_t LowerCasedCopy(const char* text, char* copy);

// The offset in `text` (NUL-terminated, `length` characters) of the word's first counted
// occurrence, or -1. An occurrence counts when it is followed by a delimiter, the end, or "s" or
// "es" and then a delimiter or the end, and is not preceded by a letter.
long FindCountedOccurrence(const char* text, std::size_t length, const char* word);

}  // namespace rating
