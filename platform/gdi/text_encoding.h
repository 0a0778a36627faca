#pragma once
// The system's texts are code page 1252 bytes; Pango takes UTF-8. The conversion happens here,
// at Pango's boundary, and nowhere else in the layer.

#include <string>
#include <string_view>
#include <vector>

namespace platform::gdi {

// The UTF-8 form of a code page 1252 text. The five bytes the code page leaves undefined travel
// as the C1 characters of the same number. When `offsets` is given it receives, for each input
// byte and one past the end, the offset of its character in the result.
std::string Cp1252ToUtf8(std::string_view text, std::vector<int>* offsets = nullptr);

}  // namespace platform::gdi
