#pragma once
// Counts of words met, for building keyword lists. Process-wide, used from one thread.

#include <string>

namespace rating {

// Lower-cases at most 255 characters of `text`, cuts at the first delimiter and counts the word;
// a word not yet counted whose singular (without "es", else without "s") is counts as the
// singular. 1 when an existing entry was counted, else 0.
int CountWord(const char* text);

// Writes "%6ld=%s\n" (count, word) per entry to the file (created or emptied) and empties the map.
void SaveWordCounts(const char* path);

}  // namespace rating
