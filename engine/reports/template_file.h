#pragma once
// File helpers for report pages: find a pattern in a file, and replace its first occurrence so
// that a reader of the file never sees it half written.

#include <string>
#include <string_view>

namespace engine {

// File offset of the n-th occurrence of `pattern` at or after `start`, each search resuming after
// the previous match; -1 when there are fewer, the file cannot be read or an argument is empty.
long FindTextInFile(std::string_view file_name, long start, std::string_view pattern, int n);

// Replaces the file's first occurrence of `pattern` by `text`: the bytes before it, the text and
// the bytes after it go to a sibling copy (the name with its extension replaced by ".tmp", or by
// ".~mp" when it already is ".tmp" in any case), which is then renamed over the file. 1 when
// done; 0, with the file as it was, when the pattern is absent or a file cannot be opened.
int ReplaceTextInFile(std::string_view file_name, std::string_view pattern, std::string_view text);

// The name of that sibling copy.
std::string SiblingCopyName(std::string_view file_name);

}  // namespace engine
