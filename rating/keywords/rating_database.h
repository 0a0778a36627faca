#pragma once
// A database of rated hosts: host name to a 32-bit value holding the confidence in its high 16
// bits and the category in its low 16 bits. Process-wide, used from one thread.

#include <string>

namespace rating {

inline constexpr char kDefaultRatingDatabase[] = "vtldbase.rat";
inline constexpr char kDefaultConfidenceStats[] = "confstat.txt";

// Reads lines "%3d=%s" (category, host: the first word after "="). A comment line holding
// "confidence=" sets the confidence of the lines after it (100 at first); a number in
// parentheses on a line is that line's own confidence. Hosts pass through NormalizeHostName
// with the strip flag. The number of entries added; -1 when the file cannot be opened.
int LoadRatingDatabase(const char* path = kDefaultRatingDatabase);

// 1 and the category when the host is known; else 0, and with `add` the host is added with
// confidence 20 and category 0.
int LookupRating(const std::string& host, int add, int* category);

// The host's confidence, or 0.
int GetRatingConfidence(const std::string& host);

// With `flag` set and a non-empty map: writes "%s; %s\n" (host, category name) per entry to the
// file (created or emptied) and empties the map. Otherwise the map keeps its entries.
void SaveRatingDatabase(int flag, const char* path = kDefaultRatingDatabase);

// Writes "%3d=%d\n" (confidence, count) for each confidence met (0 left out; at most 20 values),
// in the order first met.
void WriteConfidenceStats(const char* path = kDefaultConfidenceStats);

// Empties the map.
void ClearRatingDatabase();

}  // namespace rating
