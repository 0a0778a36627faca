#pragma once
// Small text helpers for HTML report templates: find the n-th occurrence of a pattern, insert a
// text, replace the first occurrence of a pattern, and cut one table row out of a template.
// Templates are searched case-sensitively; their tags are written in capitals.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Offset of the n-th occurrence of `pattern` at or after `start`; each search continues after the
// previous match. With fewer than n occurrences, the last one found; -1 when there is none, the
// pattern is empty, n is below 1 or start lies past the text.
long FindNthText(std::string_view text, std::size_t start, std::string_view pattern, int n);

// Inserts `insert` at `offset` of `buffer`; 0 when the offset lies past the end, else 1.
int InsertText(std::string* buffer, std::size_t offset, std::string_view insert);

// Replaces the first occurrence of `pattern` in `buffer` by `replacement` (removes it when
// `replacement` is null); non-zero when the pattern was found.
int ReplaceFirstText(std::string* buffer, std::string_view pattern, const std::string_view* replacement);

// Offset of the n-th `open` ("<TR") of `text`, -1 when absent. `out` is emptied; when a `close`
// ("</TR>") follows that opening and the row through it, with "\r\n" and a terminating NUL,
// fits in `out_size` bytes, the row followed by "\r\n" goes to `out`.
long ExtractTableRow(std::string_view text, int n, std::string* out, std::size_t out_size,
                     std::string_view open, std::string_view close);

// Offset of the first occurrence of `pattern` in `text` at or after `start`, compared without
// regard to ASCII case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t start = 0);

}  // namespace engine
