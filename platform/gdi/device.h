#pragma once
// Inside the layer: what a device context draws on. The device context keeps the state
// (objects, mapping, clip, modes) and turns logical coordinates into device ones; a device draws
// each primitive in device coordinates: on pixels (image surfaces and memory bitmaps, by the
// pixel rules of device_context.h), on a PDF page (vector paths), or nowhere (the recording
// surface, whose device context writes the primitives down instead).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/pixel_image.h"
#include "platform/gdi/span_set.h"

namespace platform::gdi {

class DeviceContext;

struct PenAttrs {
    int style = PS_SOLID;
    int width = 1;  // device pixels, at least 1
    COLORREF colour = 0;
    bool IsNull() const { return style == PS_NULL; }
};

struct BrushAttrs {
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF colour = 0;
    bool IsNull() const { return style == BS_NULL; }
};

struct DrawAttrs {
    PenAttrs pen;
    BrushAttrs brush;
    COLORREF bk_colour = Rgb(255, 255, 255);
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fill_mode = ALTERNATE;
    const SpanSet* clip = nullptr;  // device pixels; null: nothing clipped
};

enum class ShapeKind { kPolyline, kPolygon, kRectangle, kEllipse, kPie, kArc };

struct Shape {
    ShapeKind kind = ShapeKind::kPolyline;
    std::vector<Point> points;  // kPolyline, kPolygon
    bool closed = false;        // kPolyline
    Rect box;                   // kRectangle, kEllipse, kPie, kArc: normalised
    Point start;                // kPie, kArc: the radial points
    Point end;
};

// A font as one device realises it; all numbers in device units.
class DeviceFont {
public:
    virtual ~DeviceFont() = default;
    virtual const TEXTMETRIC& Metrics() const = 0;
    // The advance width of a code page 1252 text.
    virtual double TextWidth(std::string_view text) const = 0;
    // The family and size, as the recording lists them.
    virtual std::string Describe() const = 0;
};

// One line of text to draw, its reference point in device pixels.
struct TextRun {
    Point origin;
    std::string text;  // code page 1252
    int escapement = 0;  // tenths of a degree, counter-clockwise
    unsigned align = TA_LEFT | TA_TOP;
    int underline_index = -1;  // the byte a "&" prefix marked, or -1
    COLORREF colour = 0;
    bool opaque = false;
    COLORREF bk_colour = Rgb(255, 255, 255);
    const SpanSet* clip = nullptr;
};

using AbortProc = std::function<bool(DeviceContext& dc, int error)>;

class Device {
public:
    virtual ~Device() = default;

    virtual int Caps(int index) const = 0;
    // A font of the given device height (the LOGFONT's height already mapped; 0 the default).
    virtual std::shared_ptr<const DeviceFont> RealizeFont(const LOGFONT& font, int device_height) = 0;

    virtual void DrawShape(const Shape& shape, const DrawAttrs& attrs) = 0;
    // Fills an area with a brush (hatch gaps in the background colour when opaque).
    virtual void FillArea(const SpanSet& area, const BrushAttrs& brush, COLORREF bk_colour, int bk_mode, int rop2,
                          const SpanSet* clip) = 0;
    virtual void DrawText(const TextRun& run, const DeviceFont& font) = 0;
    // Copies pixels of `source` from `from` into `dest` (device pixels), or blends them over the
    // destination by their alpha when `blend` is set (icons).
    virtual void DrawImage(const Rect& dest, const PixelImage& source, Point from, bool blend, const SpanSet* clip) = 0;

    // The pixels drawn on, when the device has pixels (the source of BitBlt and GetPixel).
    virtual std::shared_ptr<PixelImage> Target() const { return nullptr; }
    // Memory device contexts: the selected bitmap's pixels (null for the stock 1 x 1 bitmap).
    virtual void SetTarget(std::shared_ptr<PixelImage> pixels) {}
    virtual void SetPixel(Point p, COLORREF colour, const SpanSet* clip) {}

    // Printing; devices that do not print refuse with SP_ERROR.
    virtual int StartDoc(std::string_view name) { return SP_ERROR; }
    virtual int StartPage() { return SP_ERROR; }
    virtual int EndPage() { return SP_ERROR; }
    virtual int EndDoc() { return SP_ERROR; }
    virtual int AbortDoc() { return SP_ERROR; }
    virtual bool InPage() const { return false; }
};

}  // namespace platform::gdi
