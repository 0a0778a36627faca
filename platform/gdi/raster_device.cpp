#include "platform/gdi/raster_device.h"

#include <cairo.h>

#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/pango_font.h"
#include "platform/gdi/pixel_shapes.h"

namespace platform::gdi {

namespace {

Rect Shrunk(const Rect& b) { return Rect{b.left, b.top, b.right - 1, b.bottom - 1}; }

SpanSet PieOutline(const Rect& box, Point start, Point end, int width) {
    SpanSet outline = SectorPixels(EllipseOutline(box, width), box, start, end);
    const Point centre = EllipseCentre(box);
    for (const Point radial : {EllipseRadialEnd(box, start), EllipseRadialEnd(box, end)}) {
        const Point line[] = {centre, radial};
        SpanSet pixels;
        if (width > 1) {
            pixels = FigureOutline(line, false, PS_SOLID, width).pen;
        } else {
            std::vector<Point> run;
            AppendLinePixels(centre, radial, &run);
            run.push_back(radial);
            SpanSet::Builder b;
            for (const Point& p : run) b.AddPixel(p.x, p.y);
            pixels = b.Finish();
        }
        outline = SpanSet::Combine(outline, pixels, RGN_OR);
    }
    return outline;
}

}  // namespace

std::uint32_t MixPixel(int rop2, std::uint32_t pen, std::uint32_t dest) {
    const std::uint32_t f = static_cast<std::uint32_t>(rop2 - 1) & 0x0F;
    std::uint32_t r = 0;
    if (f & 8) r |= pen & dest;
    if (f & 4) r |= pen & ~dest;
    if (f & 2) r |= ~pen & dest;
    if (f & 1) r |= ~pen & ~dest;
    return (r & 0x00FFFFFFu) | 0xFF000000u;
}

void ClipCairoTo(cairo_t* cr, const SpanSet& clip) {
    cairo_new_path(cr);
    for (const Rect& r : clip.Rects()) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

RasterDevice::RasterDevice(std::shared_ptr<PixelImage> target, int dpi) : target_(std::move(target)), dpi_(dpi) {}

int RasterDevice::Caps(int index) const {
    const int width = target_ ? target_->Width() : 1;
    const int height = target_ ? target_->Height() : 1;
    switch (index) {
        case HORZRES: return width;
        case VERTRES: return height;
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi_;
        case BITSPIXEL: return 24;
        case HORZSIZE: return width * 254 / (dpi_ * 10);
        case VERTSIZE: return height * 254 / (dpi_ * 10);
        default: return 0;
    }
}

std::shared_ptr<const DeviceFont> RasterDevice::RealizeFont(const LOGFONT& font, int device_height) {
    return std::make_shared<PangoDeviceFont>(font, device_height, 12 * dpi_ / 72);
}

void RasterDevice::Paint(const SpanSet& area, const Source& source, int rop2, const SpanSet* clip) {
    if (!target_ || area.Empty()) return;
    SpanSet visible = SpanSet::Combine(area, SpanSet::FromRect(Rect{0, 0, target_->Width(), target_->Height()}), RGN_AND);
    if (clip) visible = SpanSet::Combine(visible, *clip, RGN_AND);
    if (visible.Empty()) return;
    target_->Flush();
    const std::uint32_t fore = PixelOf(source.colour);
    const std::uint32_t back = PixelOf(source.bk_colour);
    for (const Band& band : visible.Bands()) {
        for (int y = band.y0; y < band.y1; ++y) {
            std::uint32_t* row = target_->Row(y);
            for (const Run& run : band.runs) {
                for (int x = run.x0; x < run.x1; ++x) {
                    std::uint32_t pen = fore;
                    if (source.hatched && !HatchBit(source.hatch, x, y)) {
                        if (!source.opaque) continue;
                        pen = back;
                    }
                    row[x] = rop2 == R2_COPYPEN ? pen : MixPixel(rop2, pen, row[x]);
                }
            }
        }
    }
    target_->MarkDirty();
}

void RasterDevice::DrawShape(const Shape& shape, const DrawAttrs& a) {
    if (!target_ || a.rop2 == R2_NOP) return;
    const bool pen = !a.pen.IsNull();
    const int width = a.pen.width;
    SpanSet interior;
    Outline outline;
    bool filled = true;
    const Rect& box = shape.box;
    switch (shape.kind) {
        case ShapeKind::kPolyline:
            filled = false;
            outline = FigureOutline(shape.points, shape.closed, a.pen.style, width);
            break;
        case ShapeKind::kPolygon:
            interior = PolygonPixels(shape.points, a.fill_mode);
            outline = FigureOutline(shape.points, true, a.pen.style, width);
            break;
        case ShapeKind::kRectangle:
            interior = SpanSet::FromRect(Shrunk(box));
            if (pen) {
                const Point corners[] = {{box.left, box.top}, {box.right - 1, box.top},
                                         {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
                outline = FigureOutline(corners, true, a.pen.style, width);
            }
            break;
        case ShapeKind::kEllipse:
            if (pen) {
                interior = EllipsePixels(box);
                outline.pen = EllipseOutline(box, width);
            } else {
                interior = EllipsePixels(Shrunk(box));
            }
            break;
        case ShapeKind::kPie: {
            const Rect e = pen ? box : Shrunk(box);
            interior = SectorPixels(EllipsePixels(e), e, shape.start, shape.end);
            if (pen) outline.pen = PieOutline(box, shape.start, shape.end, width);
            break;
        }
        case ShapeKind::kArc:
            filled = false;
            if (pen) outline.pen = SectorPixels(EllipseOutline(box, width), box, shape.start, shape.end);
            break;
    }
    const bool opaque = a.bk_mode == OPAQUE;
    if (filled && !a.brush.IsNull()) {
        SpanSet fill = SpanSet::Combine(interior, outline.pen, RGN_DIFF);
        if (opaque) fill = SpanSet::Combine(fill, outline.gaps, RGN_DIFF);
        Paint(fill, Source{a.brush.style == BS_HATCHED, a.brush.hatch, a.brush.colour, opaque, a.bk_colour}, a.rop2,
              a.clip);
    }
    if (pen) {
        if (opaque) Paint(outline.gaps, Source{false, 0, a.bk_colour, true, 0}, a.rop2, a.clip);
        Paint(outline.pen, Source{false, 0, a.pen.colour, true, 0}, a.rop2, a.clip);
    }
}

void RasterDevice::FillArea(const SpanSet& area, const BrushAttrs& brush, COLORREF bk_colour, int bk_mode, int rop2,
                            const SpanSet* clip) {
    if (brush.IsNull() || rop2 == R2_NOP) return;
    Paint(area, Source{brush.style == BS_HATCHED, brush.hatch, brush.colour, bk_mode == OPAQUE, bk_colour}, rop2, clip);
}

void RasterDevice::DrawText(const TextRun& run, const DeviceFont& font) {
    const auto* pango_font = dynamic_cast<const PangoDeviceFont*>(&font);
    if (!target_ || pango_font == nullptr || run.text.empty()) return;
    target_->Flush();
    cairo_t* cr = cairo_create(target_->Surface());
    if (run.clip) ClipCairoTo(cr, *run.clip);
    cairo_translate(cr, run.origin.x, run.origin.y);
    pango_font->Draw(cr, run);
    cairo_destroy(cr);
    target_->Flush();
}

void RasterDevice::DrawImage(const Rect& dest, const PixelImage& source, Point from, bool blend, const SpanSet* clip) {
    if (!target_ || dest.IsEmpty()) return;
    if (blend) {
        target_->Flush();
        cairo_t* cr = cairo_create(target_->Surface());
        if (clip) ClipCairoTo(cr, *clip);
        cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
        cairo_clip(cr);
        cairo_set_source_surface(cr, source.Surface(), dest.left - from.x, dest.top - from.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        target_->Flush();
        return;
    }
    // The source rows are copied first, so that a copy within one image may overlap itself.
    const Rect src{from.x, from.y, from.x + dest.Width(), from.y + dest.Height()};
    SpanSet area = SpanSet::FromRect(dest);
    area = SpanSet::Combine(area, SpanSet::FromRect(Rect{dest.left - from.x, dest.top - from.y,
                                                         dest.left - from.x + source.Width(),
                                                         dest.top - from.y + source.Height()}),
                            RGN_AND);
    area = SpanSet::Combine(area, SpanSet::FromRect(Rect{0, 0, target_->Width(), target_->Height()}), RGN_AND);
    if (clip) area = SpanSet::Combine(area, *clip, RGN_AND);
    if (area.Empty()) return;
    source.Flush();
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(dest.Width()) * static_cast<std::size_t>(dest.Height()));
    for (int y = std::max(src.top, 0); y < std::min(src.bottom, source.Height()); ++y) {
        const std::uint32_t* row = source.Row(y);
        for (int x = std::max(src.left, 0); x < std::min(src.right, source.Width()); ++x) {
            copy[static_cast<std::size_t>(y - src.top) * static_cast<std::size_t>(dest.Width()) +
                 static_cast<std::size_t>(x - src.left)] = row[x];
        }
    }
    target_->Flush();
    for (const Band& band : area.Bands()) {
        for (int y = band.y0; y < band.y1; ++y) {
            std::uint32_t* row = target_->Row(y);
            for (const Run& run : band.runs) {
                for (int x = run.x0; x < run.x1; ++x) {
                    const std::uint32_t word = copy[static_cast<std::size_t>(y - dest.top) * static_cast<std::size_t>(dest.Width()) +
                                                    static_cast<std::size_t>(x - dest.left)];
                    row[x] = target_->HasAlpha() ? word : (word | 0xFF000000u);
                }
            }
        }
    }
    target_->MarkDirty();
}

void RasterDevice::SetPixel(Point p, COLORREF colour, const SpanSet* clip) {
    if (!target_ || p.x < 0 || p.y < 0 || p.x >= target_->Width() || p.y >= target_->Height()) return;
    if (clip && !clip->Contains(p.x, p.y)) return;
    target_->Flush();
    target_->Row(p.y)[p.x] = PixelOf(colour);
    target_->MarkDirty();
}

}  // namespace platform::gdi
