#pragma once
// The system's texts are code page 1252 bytes; the databases hold UTF-8 so that other
// programs read valid text. Both directions are lossless for every 1252 byte: the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) travel as the C1 characters of the
// same number, as Windows maps them.

#include <string>
#include <string_view>

namespace platform::strings {

std::string Cp1252ToUtf8(std::string_view text);

// Characters that code page 1252 lacks become '?'; bytes that are not valid UTF-8 (text that
// another program stored as raw bytes) are taken as code page 1252 bytes as they stand.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform::strings
