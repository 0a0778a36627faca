#include "platform/ui/wx/control_font.h"

#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pango_font.h"

namespace platform::ui {

ControlFont ControlFontOf(const gdi::LOGFONT& font) {
    ControlFont out;
    out.family = gdi::ResolveFontFamily(font.FaceName(), font.lfPitchAndFamily);
    out.weight = font.lfWeight == 0 ? 400 : std::clamp(static_cast<int>(font.lfWeight), 100, 1000);
    out.italic = font.lfItalic != 0;
    out.underline = font.lfUnderline != 0;
    out.strike_out = font.lfStrikeOut != 0;
    // The font realised on a screen surface: its cell less the internal leading is the character
    // height the gdi layer chose, whichever way the LOGFONT gave the height.
    gdi::ImageSurface surface(8, 8);
    gdi::DeviceContext& dc = surface.BeginPaint();
    const gdi::Font handle = gdi::CreateFontIndirect(font);
    const gdi::Font old = dc.Select(handle);
    gdi::TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.Select(old);
    gdi::DeleteObject(handle);
    surface.EndPaint();
    out.pixel_height = std::max(1, metrics.tmHeight - metrics.tmInternalLeading);
    out.points = out.pixel_height * 72.0 / 96.0;
    return out;
}

}  // namespace platform::ui
