#pragma once
// The fixed colour tables of device-independent bitmaps: the 20 colours of the default palette
// and the 16 colours of 4-bit images.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

// The default palette, in its order: 0-9 the dark colours, light grey, money green and sky blue;
// 10-19 cream, medium grey, grey and the bright colours through white. In a 256-entry colour
// table they stand at 0-9 and 246-255.
std::vector<COLORREF> DefaultPaletteColours();

// The 16 colours of a 4-bit image: the dark colours 0-7 (black ... light grey), then grey and
// the bright colours 8-15 (grey ... white).
std::vector<COLORREF> SixteenColours();

// The index of the colour nearest to `c` (squared distance of the components; the first of
// equally near ones); -1 for an empty table.
int NearestColour(std::span<const COLORREF> table, COLORREF c);

}  // namespace platform::gdi
