#pragma once
// The font a dialog control shows for a gdi LOGFONT: the family that draws its face, and its
// size as the character height in screen pixels that the gdi layer gives that LOGFONT on a
// 96-pixel-per-inch surface (a negative height is the character height, a positive one the cell
// height, 0 the default of 12 points), so that a control's text and the same text drawn through
// the gdi layer are of one size. The toolkit takes sizes in points, fractions included (its
// whole-pixel sizes are cell heights rounded to whole points), so the height is also given in
// points at the 96 pixels per inch the dialog units are measured at. Worked out without a
// toolkit; the wx dialog makes its font.

#include <string>

#include "platform/gdi/log_font.h"

namespace platform::ui {

struct ControlFont {
    std::string family;
    int pixel_height = 0;  // character height (the em) in pixels, at least 1
    double points = 0;     // the same at 96 pixels per inch
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
};

ControlFont ControlFontOf(const gdi::LOGFONT& font);

}  // namespace platform::ui
