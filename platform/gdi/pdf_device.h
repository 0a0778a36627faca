#pragma once
// Inside the layer: the device of the PDF surface, a printer at 600 device units per inch that
// draws each page as vector paths and text. A document is written to a temporary file beside its
// target and renamed only when it ends well; an aborted or failed document leaves no file.

#include <string>

#include "platform/gdi/device.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

class PdfDevice : public Device {
public:
    // The page in device units (600 per inch) and, exactly, in points.
    PdfDevice(std::string path, int page_width, int page_height, double width_points, double height_points);
    ~PdfDevice() override;

    int Caps(int index) const override;
    std::shared_ptr<const DeviceFont> RealizeFont(const LOGFONT& font, int device_height) override;
    void DrawShape(const Shape& shape, const DrawAttrs& attrs) override;
    void FillArea(const SpanSet& area, const BrushAttrs& brush, COLORREF bk_colour, int bk_mode, int rop2,
                  const SpanSet* clip) override;
    void DrawText(const TextRun& run, const DeviceFont& font) override;
    void DrawImage(const Rect& dest, const PixelImage& source, Point from, bool blend, const SpanSet* clip) override;

    int StartDoc(std::string_view name) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;
    bool InPage() const override { return in_page_; }

    static constexpr int kDotsPerInch = 600;

private:
    // A context for one primitive, clipped; null outside a page.
    cairo_t* Begin(const SpanSet* clip);
    void End(cairo_t* cr);
    void SetBrush(cairo_t* cr, const BrushAttrs& brush, COLORREF bk_colour, bool opaque);
    void Discard();

    std::string path_;
    std::string temp_path_;
    int page_width_;
    int page_height_;
    double width_points_;
    double height_points_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool in_page_ = false;
};

}  // namespace platform::gdi
