#include "platform/ui/wx/dialog_template.h"

#include <cstdint>
#include <cstdlib>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"

namespace platform::ui {
namespace {

int MulDiv(int number, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits BaseUnitsOfFont(std::string_view face, int points) {
    gdi::ImageSurface surface(8, 8);
    gdi::DeviceContext& dc = surface.BeginPaint();
    gdi::LOGFONT lf;
    lf.lfHeight = -MulDiv(points, 96, 72);
    lf.lfWeight = 400;
    lf.SetFaceName(face);
    gdi::Font font = gdi::CreateFontIndirect(lf);
    const gdi::Font old = dc.Select(font);
    gdi::Size extent;
    gdi::TEXTMETRIC metrics{};
    dc.GetTextExtentPoint32("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &extent);
    dc.GetTextMetrics(&metrics);
    dc.Select(old);
    gdi::DeleteObject(font);
    surface.EndPaint();
    DialogBaseUnits units;
    units.cx = (extent.cx / 26 + 1) / 2;
    units.cy = metrics.tmHeight;
    return units;
}

int DialogXToPixels(int x, const DialogBaseUnits& units) { return MulDiv(x, units.cx, 4); }
int DialogYToPixels(int y, const DialogBaseUnits& units) { return MulDiv(y, units.cy, 8); }

RECT MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units) {
    RECT rect;
    rect.left = DialogXToPixels(x, units);
    rect.top = DialogYToPixels(y, units);
    rect.right = DialogXToPixels(x + cx, units);
    rect.bottom = DialogYToPixels(y + cy, units);
    return rect;
}

RECT ControlRect(const ControlTemplate& control, const DialogBaseUnits& units) {
    return MapDialogRect(control.x, control.y, control.cx, control.cy, units);
}

SIZE DialogClientSize(const DialogTemplate& dialog, const DialogBaseUnits& units, bool folded) {
    const int cy = folded && dialog.folded_cy > 0 ? dialog.folded_cy : dialog.cy;
    return SIZE{DialogXToPixels(dialog.cx, units), DialogYToPixels(cy, units)};
}

bool BelowFold(const ControlTemplate& control, const DialogTemplate& dialog) {
    return dialog.folded_cy > 0 && control.y >= dialog.folded_cy;
}

}  // namespace platform::ui
