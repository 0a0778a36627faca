// How a recording device context writes a primitive down: one line per call, in a stable text
// form that tests compare with expected listings.
//
//   <call> L[<logical points>] D[<device points>] <details> pen=<style>/<width>/<colour>
//       brush=<style>/<colour> bk=<mode>[/<colour>] rop=<mix> [clip=(l,t,r,b)/<rectangles>]
//
// (pen for lines and outlined shapes, brush for filled ones, rop where the mix mode applies).
//
// Points are "x,y" separated by blanks; colours are #RRGGBB; widths are device pixels.

#include <cstdio>

#include "platform/gdi/device_context.h"
#include "platform/gdi/device_context_state.h"

namespace platform::gdi {

namespace {

std::string Points(std::span<const Point> points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}

const char* PenStyleName(int style) {
    static constexpr const char* kNames[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    return style >= 0 && style <= PS_INSIDEFRAME ? kNames[style] : "solid";
}

const char* HatchName(int hatch) {
    static constexpr const char* kNames[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
    return hatch >= 0 && hatch <= HS_DIAGCROSS ? kNames[hatch] : "horizontal";
}

std::string MixName(int rop2) {
    if (rop2 == R2_COPYPEN) return "copy";
    if (rop2 == R2_NOTXORPEN) return "notxor";
    if (rop2 == R2_XORPEN) return "xor";
    return std::to_string(rop2);
}

}  // namespace

std::string ClipText(const SpanSet& clip) {
    const Rect b = clip.Bounds();
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")/" + std::to_string(clip.Rects().size());
}

std::string ColourText(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

void DeviceContext::Record(std::string_view name, std::span<const Point> logical, std::span<const Point> device,
                           std::string_view extra, bool pen, bool brush, bool mix) {
    if (!recorder_) return;
    const DrawAttrs a = Attrs();
    std::string line(name);
    if (!logical.empty()) line += " L[" + Points(logical) + "]";
    line += " D[" + Points(device) + "]";
    if (!extra.empty()) line += " " + std::string(extra);
    if (pen) {
        line += " pen=";
        line += a.pen.IsNull() ? std::string("null")
                               : std::string(PenStyleName(a.pen.style)) + "/" + std::to_string(a.pen.width) + "/" +
                                     ColourText(a.pen.colour);
    }
    if (brush) {
        line += " brush=";
        if (a.brush.IsNull()) {
            line += "null";
        } else if (a.brush.style == BS_HATCHED) {
            line += std::string("hatch-") + HatchName(a.brush.hatch) + "/" + ColourText(a.brush.colour);
        } else {
            line += "solid/" + ColourText(a.brush.colour);
        }
    }
    if (pen || brush) line += a.bk_mode == OPAQUE ? " bk=opaque/" + ColourText(a.bk_colour) : std::string(" bk=transparent");
    if (mix) line += " rop=" + MixName(a.rop2);
    if (a.clip) line += " clip=" + ClipText(*a.clip);
    recorder_->Record(std::move(line));
}

}  // namespace platform::gdi
