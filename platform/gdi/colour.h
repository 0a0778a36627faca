#pragma once
// The one place where the layer's COLORREF (0x00BBGGRR) meets Cairo: the pixel word of Cairo's
// 32-bit image formats (0xAARRGGBB in native byte order) and Cairo's source colours.

#include <cstdint>

#include "platform/gdi/gdi_types.h"

typedef struct _cairo cairo_t;

namespace platform::gdi {

// The opaque pixel word of a colour, and the colour of a pixel word (its alpha ignored).
constexpr std::uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
}
constexpr COLORREF ColourOfPixel(std::uint32_t pixel) {
    return Rgb(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
               static_cast<std::uint8_t>(pixel));
}

void SetSourceColour(cairo_t* cr, COLORREF c);

}  // namespace platform::gdi
