#pragma once
// The line reader of the category and keyword files. A line ends at a line feed; carriage returns
// are dropped. A line longer than kMaxRuleLine characters is skipped whole and reading goes on
// with the next one (a single overlong line should not hide the rest of an administrator's file).

#include <cstddef>
#include <cstdio>
#include <string>

namespace rating {

inline constexpr std::size_t kMaxRuleLine = 254;

// The next line of `file` that fits, without its line end; false at the end of the file.
bool ReadRuleLine(std::FILE* file, std::string* line);

// Opens a file named the system's way (backslashes, any letter case) with a C mode.
std::FILE* OpenNamedFile(const std::string& path, const char* mode);

// The leading white space of `line` removed (the C locale's isspace).
void TrimLeadingSpace(std::string* line);

}  // namespace rating
