#pragma once
// The rating engine's text helpers: the site-list line reader, and helpers for dates, numbers,
// markup and settings kept with it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace rating {

// Reads characters up to a line feed, dropping carriage returns, and stores at most size - 1 of
// them. 1 when a line was read (also one ended by the end of the file); 0 at the end of the file
// before any character, and for a line that reaches `size` characters: such a line is read to its
// end, so the next call reads the line after it, and `too_long` (may be null) is set.
int ReadTextLine(std::FILE* stream, char* buffer, int size, bool* too_long = nullptr);

// Seconds since 1970 of "%d/%d/%d %d:%d:%d" read as year, month, day, hour, minute, second in
// local time (all six required); 0 otherwise.
std::int64_t ParseDateTime(const char* text);

// Writes `value` as "%u" into a settings file. 1 when written.
int WriteIntSetting(std::string_view section, std::string_view key, unsigned value, const std::string& file);

// 1 for a non-empty dotted IPv4 address.
int IsDottedAddress(const char* text);

// Replaces the first occurrence of `find` in `text` (of which at most 1023 characters are kept).
// 1 when one was replaced.
int ReplaceFirst(std::string* text, std::string_view find, std::string_view replacement);

// The offset of the n-th (from 1) non-overlapping occurrence of `word` at or after `start`, or -1.
long FindNthOccurrence(std::string_view text, std::size_t start, std::string_view word, int n);
long FindNthOccurrence(std::string_view text, std::string_view word, int n);

// The characters of text[from, to) outside "<" ... ">" pairs, with the first "&nbsp;" made " ".
std::string StripTags(std::string_view text, std::size_t from, std::size_t to);

// A whole part, a space and a fraction "n/d" ("3 1/2" gives 3.5); the fraction counts when d > 0.
double ParseMixedNumber(const char* text);

// A whole number written with "," between groups of thousands ("1,234,567").
long ParseGroupedNumber(const char* text);

// Lower-cases (A-Z only) `length` bytes of `text`, or up to its NUL when `length` is 0; with
// `spaces`, every white-space character becomes a space.
void LowerCaseText(char* text, std::size_t length, int spaces);
// Lower-cases `count` bytes and turns NUL bytes into spaces.
void LowerCaseBytes(char* buffer, std::size_t count);

// Keeps only the value after the first "=", without surrounding spaces, quotes, tabs and line
// ends.
void TakeAssignedValue(std::string* text);

// Creates the missing directories of `path` (of its directory part when `is_directory` is 0).
// 1 when that directory exists afterwards.
int CreateDirectoryPath(const std::string& path, int is_directory);

void TrimRight(std::string* text);
void TrimLeft(std::string* text);

// The number between `open` and `close` (0 when there is none); with `blank`, the bracketed part,
// brackets included, is overwritten with spaces.
long TakeBracketedNumber(std::string* text, char open, char close, int blank);

// 1 and the text between the markers (at most size - 1 characters) in `buffer`; else 0.
int ExtractBetween(std::string_view text, std::string_view start, std::string_view end, char* buffer,
                   std::size_t size);

// Overwrites every occurrence of `word` with spaces; 1 when there was one.
int BlankWord(std::string* text, std::string_view word);

}  // namespace rating
