#include "platform/gdi/colour.h"

#include <cairo.h>

namespace platform::gdi {

void SetSourceColour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

}  // namespace platform::gdi
