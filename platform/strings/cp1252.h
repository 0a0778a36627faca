#pragma once
// The system's texts are code page 1252 bytes; files of other programs, Pango and the GUI toolkit
// take UTF-8. This is the one conversion between them, for every layer that meets such a
// boundary (the database file, text drawing, the clipboard and the toolkit's controls), and the
// character classes of the code page.
//
// Both directions are lossless for every 1252 byte: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) travel as the C1 characters of the same number, as Windows maps
// them.

#include <string>
#include <string_view>
#include <vector>

namespace platform::strings {

// The UTF-8 form of a code page 1252 text. When `offsets` is given it receives, for each input
// byte and one past the end, the offset of its character in the result.
std::string Cp1252ToUtf8(std::string_view text, std::vector<int>* offsets = nullptr);

// Characters that code page 1252 lacks become '?'; bytes that are not valid UTF-8 (text that
// another program stored as raw bytes) are taken as code page 1252 bytes as they stand.
std::string Utf8ToCp1252(std::string_view text);

// The byte of one Unicode character, or nothing (-1) when the code page lacks it.
int Cp1252FromCodePoint(char32_t code_point);
// The Unicode character of a byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// Character classes of the code page, as the other platform's ANSI functions answer them:
// letters are A-Z, a-z and the code page's letters above 0x7F (accented Latin letters, the
// ligatures, the ordinal indicators, the micro sign); digits are 0-9 only.
bool IsCharAlpha(unsigned char c);
bool IsCharAlphaNumeric(unsigned char c);
// What a user may type as text: 0x20-0x7E and every byte above 0x7F that the code page defines
// (the five undefined bytes are not printable), so that typed accented letters reach the
// checks that validate them.
bool IsCharPrintable(unsigned char c);

}  // namespace platform::strings
