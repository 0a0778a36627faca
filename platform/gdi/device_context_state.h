#pragma once
// Inside the layer: the state of a device context, one copy per SaveDC level.

#include <optional>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

struct DeviceContext::State {
    ObjectRef pen;
    ObjectRef brush;
    ObjectRef font;
    ObjectRef bitmap;
    ObjectRef palette;
    COLORREF text_colour = Rgb(0, 0, 0);
    COLORREF bk_colour = Rgb(255, 255, 255);
    int bk_mode = OPAQUE;
    unsigned text_align = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int fill_mode = ALTERNATE;
    int map_mode = MM_TEXT;
    Point window_org;
    Point viewport_org;
    Size window_ext{1, 1};
    Size viewport_ext{1, 1};
    std::optional<SpanSet> clip;  // device units
    Point current;
};

// Texts of the recording: a colour as #RRGGBB, a clip as (l,t,r,b)/<rectangles>.
std::string ColourText(COLORREF c);
std::string ClipText(const SpanSet& clip);

}  // namespace platform::gdi
