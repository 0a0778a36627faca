#include "platform/gdi/pdf_device.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#include "platform/fs/file_system.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/pango_font.h"
#include "platform/gdi/pixel_shapes.h"
#include "platform/gdi/raster_device.h"
#include "platform/strings/cp1252.h"

namespace platform::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPointsPerUnit = 72.0 / PdfDevice::kDotsPerInch;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Dash lengths of the styled 1-pixel pens, as on the pixels.
std::vector<double> Dashes(int style) {
    switch (style) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}

// Pixel centres: the pixel (x, y) covers [x, x + 1) x [y, y + 1).
void MoveToCentre(cairo_t* cr, Point p) { cairo_move_to(cr, p.x + 0.5, p.y + 0.5); }
void LineToCentre(cairo_t* cr, Point p) { cairo_line_to(cr, p.x + 0.5, p.y + 0.5); }

bool EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
    return true;
}

}  // namespace

PdfDevice::PdfDevice(std::string path, int page_width, int page_height, double width_points, double height_points)
    : path_(std::move(path)),
      page_width_(page_width),
      page_height_(page_height),
      width_points_(width_points),
      height_points_(height_points) {}

PdfDevice::~PdfDevice() { Discard(); }

int PdfDevice::Caps(int index) const {
    switch (index) {
        case HORZRES: return page_width_;
        case VERTRES: return page_height_;
        case LOGPIXELSX:
        case LOGPIXELSY: return kDotsPerInch;
        case BITSPIXEL: return 24;
        case HORZSIZE: return page_width_ * 254 / (kDotsPerInch * 10);
        case VERTSIZE: return page_height_ * 254 / (kDotsPerInch * 10);
        default: return 0;
    }
}

std::shared_ptr<const DeviceFont> PdfDevice::RealizeFont(const LOGFONT& font, int device_height) {
    return std::make_shared<PangoDeviceFont>(font, device_height, 12 * kDotsPerInch / 72);
}

int PdfDevice::StartDoc(std::string_view name) {
    if (surface_) return SP_ERROR;
    if (fs::CreateTempFile(DirectoryOf(path_), "vpd", &temp_path_) != fs::Error::kSuccess) return SP_ERROR;
    surface_ = cairo_pdf_surface_create(temp_path_.c_str(), width_points_, height_points_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        Discard();
        return SP_ERROR;
    }
    const std::string title = strings::Cp1252ToUtf8(name);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, kPointsPerUnit, kPointsPerUnit);
    return 1;
}

int PdfDevice::StartPage() {
    if (!surface_ || in_page_) return SP_ERROR;
    in_page_ = true;
    return 1;
}

int PdfDevice::EndPage() {
    if (!in_page_) return SP_ERROR;
    in_page_ = false;
    cairo_show_page(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int PdfDevice::EndDoc() {
    if (!surface_) return SP_ERROR;
    if (in_page_) EndPage();
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const bool written = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!written || fs::MoveFile(temp_path_, path_, true) != fs::Error::kSuccess) {
        fs::DeleteFile(temp_path_);
        temp_path_.clear();
        return SP_ERROR;
    }
    temp_path_.clear();
    return 1;
}

int PdfDevice::AbortDoc() {
    if (!surface_) return SP_ERROR;
    Discard();
    return 1;
}

void PdfDevice::Discard() {
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
    surface_ = nullptr;
    in_page_ = false;
    if (!temp_path_.empty()) fs::DeleteFile(temp_path_);
    temp_path_.clear();
}

cairo_t* PdfDevice::Begin(const SpanSet* clip) {
    if (!in_page_) return nullptr;
    cairo_save(cr_);
    if (clip) ClipCairoTo(cr_, *clip);
    cairo_new_path(cr_);
    return cr_;
}

void PdfDevice::End(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_restore(cr);
}

void PdfDevice::SetBrush(cairo_t* cr, const BrushAttrs& brush, COLORREF bk_colour, bool opaque) {
    if (brush.style != BS_HATCHED) {
        SetSourceColour(cr, brush.colour);
        return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < 8; ++x) {
            if (HatchBit(brush.hatch, x, y)) {
                row[x] = PixelOf(brush.colour);
            } else {
                row[x] = opaque ? PixelOf(bk_colour) : 0;
            }
        }
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void PdfDevice::DrawShape(const Shape& shape, const DrawAttrs& a) {
    // Paper takes only plain copies: a mix such as the rubber line's is for the screen.
    if (a.rop2 != R2_COPYPEN) return;
    cairo_t* cr = Begin(a.clip);
    if (!cr) return;
    const bool pen = !a.pen.IsNull();
    const bool opaque = a.bk_mode == OPAQUE;
    bool filled = true;
    const Rect& b = shape.box;
    bool have_path = true;
    switch (shape.kind) {
        case ShapeKind::kPolyline:
        case ShapeKind::kPolygon:
            filled = shape.kind == ShapeKind::kPolygon;
            if (shape.points.empty()) {
                have_path = false;
                break;
            }
            MoveToCentre(cr, shape.points[0]);
            for (std::size_t i = 1; i < shape.points.size(); ++i) LineToCentre(cr, shape.points[i]);
            if (filled || shape.closed) cairo_close_path(cr);
            break;
        case ShapeKind::kRectangle:
            if (pen) {
                cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.Width() - 1, b.Height() - 1);
            } else {
                cairo_rectangle(cr, b.left, b.top, b.Width() - 1, b.Height() - 1);
            }
            break;
        case ShapeKind::kEllipse:
            if (pen) {
                have_path = EllipsePath(cr, (b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0, (b.Width() - 1) / 2.0,
                                        (b.Height() - 1) / 2.0);
            } else {
                have_path = EllipsePath(cr, (b.left + b.right - 1) / 2.0, (b.top + b.bottom - 1) / 2.0,
                                        (b.Width() - 1) / 2.0, (b.Height() - 1) / 2.0);
            }
            break;
        case ShapeKind::kPie:
        case ShapeKind::kArc: {
            filled = shape.kind == ShapeKind::kPie;
            const double cx = (b.left + b.right) / 2.0;
            const double cy = (b.top + b.bottom) / 2.0;
            const double rx = (b.Width() - 1) / 2.0;
            const double ry = (b.Height() - 1) / 2.0;
            if (rx <= 0 || ry <= 0) {
                have_path = false;
                break;
            }
            const double a0 = std::atan2(cy - (shape.start.y + 0.5), (shape.start.x + 0.5) - cx);
            double a1 = std::atan2(cy - (shape.end.y + 0.5), (shape.end.x + 0.5) - cx);
            if (a1 <= a0) a1 += 2 * kPi;  // counter-clockwise from the start; equal radials: all round
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            if (filled) cairo_move_to(cr, 0, 0);
            cairo_arc_negative(cr, 0, 0, 1, -a0, -a1);
            if (filled) cairo_close_path(cr);
            cairo_restore(cr);
            break;
        }
    }
    if (!have_path) {
        End(cr);
        return;
    }
    if (filled && !a.brush.IsNull()) {
        cairo_set_fill_rule(cr, a.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        SetBrush(cr, a.brush, a.bk_colour, opaque);
        cairo_fill_preserve(cr);
    }
    if (pen) {
        const bool wide = a.pen.width > 1;
        cairo_set_line_width(cr, std::max(1, a.pen.width));
        cairo_set_line_cap(cr, wide ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, wide ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        const std::vector<double> dashes = wide ? std::vector<double>{} : Dashes(a.pen.style);
        if (!dashes.empty() && opaque) {
            SetSourceColour(cr, a.bk_colour);
            cairo_stroke_preserve(cr);
        }
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        SetSourceColour(cr, a.pen.colour);
        cairo_stroke(cr);
    }
    End(cr);
}

void PdfDevice::FillArea(const SpanSet& area, const BrushAttrs& brush, COLORREF bk_colour, int bk_mode, int rop2,
                         const SpanSet* clip) {
    if (brush.IsNull() || rop2 != R2_COPYPEN || area.Empty()) return;
    cairo_t* cr = Begin(clip);
    if (!cr) return;
    for (const Rect& r : area.Rects()) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetBrush(cr, brush, bk_colour, bk_mode == OPAQUE);
    cairo_fill(cr);
    End(cr);
}

void PdfDevice::DrawText(const TextRun& run, const DeviceFont& font) {
    const auto* pango_font = dynamic_cast<const PangoDeviceFont*>(&font);
    if (pango_font == nullptr || run.text.empty()) return;
    cairo_t* cr = Begin(run.clip);
    if (!cr) return;
    cairo_translate(cr, run.origin.x, run.origin.y);
    pango_font->Draw(cr, run);
    End(cr);
}

void PdfDevice::DrawImage(const Rect& dest, const PixelImage& source, Point from, bool blend, const SpanSet* clip) {
    if (dest.IsEmpty()) return;
    cairo_t* cr = Begin(clip);
    if (!cr) return;
    source.Flush();
    cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, source.Surface(), dest.left - from.x, dest.top - from.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    End(cr);
}

}  // namespace platform::gdi
