#pragma once
// Inside the layer: the device of image surfaces and memory bitmaps. Shapes become sets of
// pixels by the rules of device_context.h (pixel_shapes.h) and are painted word by word with the
// mix mode; text is drawn by Pango with Cairo, antialiased, clipped to the same pixels.

#include <memory>

#include "platform/gdi/device.h"

typedef struct _cairo cairo_t;

namespace platform::gdi {

class RasterDevice : public Device {
public:
    RasterDevice(std::shared_ptr<PixelImage> target, int dpi);

    int Caps(int index) const override;
    std::shared_ptr<const DeviceFont> RealizeFont(const LOGFONT& font, int device_height) override;
    void DrawShape(const Shape& shape, const DrawAttrs& attrs) override;
    void FillArea(const SpanSet& area, const BrushAttrs& brush, COLORREF bk_colour, int bk_mode, int rop2,
                  const SpanSet* clip) override;
    void DrawText(const TextRun& run, const DeviceFont& font) override;
    void DrawImage(const Rect& dest, const PixelImage& source, Point from, bool blend, const SpanSet* clip) override;
    std::shared_ptr<PixelImage> Target() const override { return target_; }
    void SetTarget(std::shared_ptr<PixelImage> pixels) override { target_ = std::move(pixels); }
    void SetPixel(Point p, COLORREF colour, const SpanSet* clip) override;

private:
    struct Source {
        bool hatched = false;
        int hatch = 0;
        COLORREF colour = 0;
        bool opaque = true;
        COLORREF bk_colour = 0;
    };
    void Paint(const SpanSet& area, const Source& source, int rop2, const SpanSet* clip);

    std::shared_ptr<PixelImage> target_;
    int dpi_;
};

// Applies a mix mode (R2_...) to a pen word and a destination word (their low 24 bits).
std::uint32_t MixPixel(int rop2, std::uint32_t pen, std::uint32_t dest);

// Restricts Cairo's drawing to the pixels of a clip area.
void ClipCairoTo(cairo_t* cr, const SpanSet& clip);

}  // namespace platform::gdi
