#pragma once
// The tokenizer of the console requests that carry numbers and names as text: tokens end at one
// of "=,;:>\n" or a NUL. Texts are in the system's code page (1252, one byte a character), so the
// scan steps byte by byte.

#include <cstddef>

namespace console {

// Scans at most *remaining bytes from *cursor for a delimiter. When it finds one it writes a NUL
// over it, stores it in *delimiter (0 for a NUL; when delimiter is given), points *token at the
// token (the text from the old cursor), moves *cursor behind the delimiter, lowers *remaining by
// the length + 1 and returns the length. With *remaining 0 it returns 0 at once, *token at the
// cursor. With no delimiter within *remaining bytes it returns -1 and changes nothing.
int NextToken(char** cursor, std::size_t* remaining, char** token, char* delimiter = nullptr);

}  // namespace console
