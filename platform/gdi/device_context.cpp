#include "platform/gdi/device_context.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gdi/colour.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/pixel_shapes.h"
#include "platform/gdi/raster_device.h"

namespace platform::gdi {

namespace {

constexpr int kScreenDpi = 96;

// a / b rounded to the nearest whole number, halves away from zero.
std::int64_t DivRound(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    if (2 * std::llabs(r) >= std::llabs(b)) q += ((a < 0) != (b < 0)) ? -1 : 1;
    return q;
}

template <typename T>
T Previous(const ObjectRef& ref) {
    return T(ref.Handle().Id());
}

}  // namespace

DeviceContext::DeviceContext(std::shared_ptr<Device> device, bool memory, Recorder* recorder)
    : device_(std::move(device)), memory_(memory), recorder_(recorder), state_(std::make_unique<State>()) {
    state_->pen = ObjectRef::Acquire(GetStockObject(BLACK_PEN), ObjectKind::kPen);
    state_->brush = ObjectRef::Acquire(GetStockObject(WHITE_BRUSH), ObjectKind::kBrush);
    state_->font = ObjectRef::Acquire(GetStockObject(SYSTEM_FONT), ObjectKind::kFont);
    state_->palette = ObjectRef::Acquire(GetStockObject(DEFAULT_PALETTE), ObjectKind::kPalette);
    if (memory_) {
        state_->bitmap = ObjectRef::Acquire(GetStockObject(DEFAULT_BITMAP), ObjectKind::kBitmap);
        device_->SetTarget(nullptr);
    }
}

DeviceContext::~DeviceContext() = default;

// ---- objects ----

Pen DeviceContext::Select(Pen pen) {
    ObjectRef ref = ObjectRef::Acquire(pen, ObjectKind::kPen);
    if (!ref) return Pen();
    const Pen previous = Previous<Pen>(state_->pen);
    state_->pen = std::move(ref);
    return previous;
}

Brush DeviceContext::Select(Brush brush) {
    ObjectRef ref = ObjectRef::Acquire(brush, ObjectKind::kBrush);
    if (!ref) return Brush();
    const Brush previous = Previous<Brush>(state_->brush);
    state_->brush = std::move(ref);
    return previous;
}

Font DeviceContext::Select(Font font) {
    ObjectRef ref = ObjectRef::Acquire(font, ObjectKind::kFont);
    if (!ref) return Font();
    const Font previous = Previous<Font>(state_->font);
    state_->font = std::move(ref);
    return previous;
}

Bitmap DeviceContext::Select(Bitmap bitmap) {
    if (!memory_) return Bitmap();
    ObjectRef ref = ObjectRef::Acquire(bitmap, ObjectKind::kBitmap);
    if (!ref) return Bitmap();
    const Bitmap previous = Previous<Bitmap>(state_->bitmap);
    state_->bitmap = std::move(ref);
    device_->SetTarget(state_->bitmap.Data<BitmapData>().pixels);
    return previous;
}

Palette DeviceContext::Select(Palette palette) {
    ObjectRef ref = ObjectRef::Acquire(palette, ObjectKind::kPalette);
    if (!ref) return Palette();
    const Palette previous = Previous<Palette>(state_->palette);
    state_->palette = std::move(ref);
    return previous;
}

GdiObject DeviceContext::SelectObject(GdiObject object) {
    switch (object.Kind()) {
        case ObjectKind::kPen: return Select(Pen(object.Id()));
        case ObjectKind::kBrush: return Select(Brush(object.Id()));
        case ObjectKind::kFont: return Select(Font(object.Id()));
        case ObjectKind::kBitmap: return Select(Bitmap(object.Id()));
        case ObjectKind::kPalette: return Select(Palette(object.Id()));
        case ObjectKind::kRegion: SelectClipRgn(Region(object.Id())); return GdiObject();
        default: return GdiObject();
    }
}

Pen DeviceContext::CurrentPen() const { return Previous<Pen>(state_->pen); }
Brush DeviceContext::CurrentBrush() const { return Previous<Brush>(state_->brush); }
Font DeviceContext::CurrentFont() const { return Previous<Font>(state_->font); }
Bitmap DeviceContext::CurrentBitmap() const { return Previous<Bitmap>(state_->bitmap); }
Palette DeviceContext::CurrentPalette() const { return Previous<Palette>(state_->palette); }

// ---- attributes ----

COLORREF DeviceContext::SetTextColor(COLORREF colour) { return std::exchange(state_->text_colour, colour & 0xFFFFFF); }
COLORREF DeviceContext::GetTextColor() const { return state_->text_colour; }
COLORREF DeviceContext::SetBkColor(COLORREF colour) { return std::exchange(state_->bk_colour, colour & 0xFFFFFF); }
COLORREF DeviceContext::GetBkColor() const { return state_->bk_colour; }

int DeviceContext::SetBkMode(int mode) {
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return std::exchange(state_->bk_mode, mode);
}
int DeviceContext::GetBkMode() const { return state_->bk_mode; }
unsigned DeviceContext::SetTextAlign(unsigned align) { return std::exchange(state_->text_align, align); }
unsigned DeviceContext::GetTextAlign() const { return state_->text_align; }

int DeviceContext::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(state_->rop2, mode);
}
int DeviceContext::GetROP2() const { return state_->rop2; }

int DeviceContext::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(state_->fill_mode, mode);
}
int DeviceContext::GetPolyFillMode() const { return state_->fill_mode; }

// ---- coordinates ----

int DeviceContext::SetMapMode(int mode) {
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return 0;
    if (mode == MM_TEXT) {
        state_->window_ext = Size{1, 1};
        state_->viewport_ext = Size{1, 1};
    }
    return std::exchange(state_->map_mode, mode);
}
int DeviceContext::GetMapMode() const { return state_->map_mode; }

Point DeviceContext::SetWindowOrg(int x, int y) { return std::exchange(state_->window_org, Point{x, y}); }
Point DeviceContext::GetWindowOrg() const { return state_->window_org; }
Point DeviceContext::SetViewportOrg(int x, int y) { return std::exchange(state_->viewport_org, Point{x, y}); }
Point DeviceContext::GetViewportOrg() const { return state_->viewport_org; }

Size DeviceContext::SetWindowExt(int cx, int cy) {
    // The text mode keeps its one-to-one extents, as it does on the other platform.
    if (state_->map_mode == MM_TEXT || cx == 0 || cy == 0) return state_->window_ext;
    return std::exchange(state_->window_ext, Size{cx, cy});
}
Size DeviceContext::GetWindowExt() const { return state_->window_ext; }

Size DeviceContext::SetViewportExt(int cx, int cy) {
    if (state_->map_mode == MM_TEXT || cx == 0 || cy == 0) return state_->viewport_ext;
    return std::exchange(state_->viewport_ext, Size{cx, cy});
}
Size DeviceContext::GetViewportExt() const { return state_->viewport_ext; }

double DeviceContext::ScaleX() const {
    return static_cast<double>(state_->viewport_ext.cx) / state_->window_ext.cx;
}
double DeviceContext::ScaleY() const {
    return static_cast<double>(state_->viewport_ext.cy) / state_->window_ext.cy;
}

Point DeviceContext::ToDevice(Point p) const {
    const State& s = *state_;
    const std::int64_t x = DivRound((static_cast<std::int64_t>(p.x) - s.window_org.x) * s.viewport_ext.cx, s.window_ext.cx);
    const std::int64_t y = DivRound((static_cast<std::int64_t>(p.y) - s.window_org.y) * s.viewport_ext.cy, s.window_ext.cy);
    return Point{static_cast<int>(x + s.viewport_org.x), static_cast<int>(y + s.viewport_org.y)};
}

Rect DeviceContext::ToDeviceRect(int left, int top, int right, int bottom) const {
    const Point a = ToDevice(Point{left, top});
    const Point b = ToDevice(Point{right, bottom});
    return NormalisedBox(a.x, a.y, b.x, b.y);
}

void DeviceContext::LPtoDP(std::span<Point> points) const {
    for (Point& p : points) p = ToDevice(p);
}

void DeviceContext::DPtoLP(std::span<Point> points) const {
    const State& s = *state_;
    for (Point& p : points) {
        const std::int64_t x = DivRound((static_cast<std::int64_t>(p.x) - s.viewport_org.x) * s.window_ext.cx, s.viewport_ext.cx);
        const std::int64_t y = DivRound((static_cast<std::int64_t>(p.y) - s.viewport_org.y) * s.window_ext.cy, s.viewport_ext.cy);
        p = Point{static_cast<int>(x + s.window_org.x), static_cast<int>(y + s.window_org.y)};
    }
}

int DeviceContext::GetDeviceCaps(int index) const { return device_->Caps(index); }

int DeviceContext::PenWidth(int logical) const {
    if (logical <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(logical * std::fabs(ScaleX()))));
}

int DeviceContext::ToLogicalX(double device_length) const {
    return static_cast<int>(std::lround(device_length / std::fabs(ScaleX())));
}

int DeviceContext::ToLogicalY(double device_length) const {
    return static_cast<int>(std::lround(device_length / std::fabs(ScaleY())));
}

// ---- state stack ----

int DeviceContext::SaveDC() {
    saved_.push_back(*state_);
    return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreDC(int saved) {
    const int depth = static_cast<int>(saved_.size());
    const int index = saved < 0 ? depth + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= depth) return false;
    *state_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
    if (memory_) device_->SetTarget(state_->bitmap ? state_->bitmap.Data<BitmapData>().pixels : nullptr);
    return true;
}

// ---- shapes ----

DrawAttrs DeviceContext::Attrs() const {
    DrawAttrs a;
    const PenData& pen = state_->pen.Data<PenData>();
    a.pen = PenAttrs{pen.style, PenWidth(pen.width), pen.colour};
    const BrushData& brush = state_->brush.Data<BrushData>();
    a.brush = BrushAttrs{brush.style, brush.hatch, brush.colour};
    a.bk_colour = state_->bk_colour;
    a.bk_mode = state_->bk_mode;
    a.rop2 = state_->rop2;
    a.fill_mode = state_->fill_mode;
    a.clip = state_->clip ? &*state_->clip : nullptr;
    return a;
}

bool DeviceContext::DrawShape(Shape shape, std::string_view name, std::span<const Point> logical) {
    std::vector<Point> device(logical.begin(), logical.end());
    LPtoDP(device);
    const bool filled = shape.kind != ShapeKind::kPolyline && shape.kind != ShapeKind::kArc;
    std::string extra;
    if (shape.kind == ShapeKind::kPolygon) extra = state_->fill_mode == WINDING ? "fill=winding" : "fill=alternate";
    Record(name, logical, device, extra, true, filled, true);
    device_->DrawShape(shape, Attrs());
    return true;
}

Point DeviceContext::MoveTo(int x, int y) { return std::exchange(state_->current, Point{x, y}); }
Point DeviceContext::GetCurrentPosition() const { return state_->current; }

bool DeviceContext::LineTo(int x, int y) {
    const Point logical[] = {state_->current, Point{x, y}};
    state_->current = Point{x, y};
    Shape shape;
    shape.kind = ShapeKind::kPolyline;
    shape.points = {ToDevice(logical[0]), ToDevice(logical[1])};
    return DrawShape(std::move(shape), "LineTo", logical);
}

bool DeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return false;
    Shape shape;
    shape.kind = ShapeKind::kPolyline;
    for (const Point& p : points) shape.points.push_back(ToDevice(p));
    return DrawShape(std::move(shape), "Polyline", points);
}

bool DeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return false;
    Shape shape;
    shape.kind = ShapeKind::kPolygon;
    for (const Point& p : points) shape.points.push_back(ToDevice(p));
    return DrawShape(std::move(shape), "Polygon", points);
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    Shape shape;
    shape.kind = ShapeKind::kRectangle;
    shape.box = ToDeviceRect(left, top, right, bottom);
    const Point logical[] = {{left, top}, {right, bottom}};
    return DrawShape(std::move(shape), "Rectangle", logical);
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
    Shape shape;
    shape.kind = ShapeKind::kEllipse;
    shape.box = ToDeviceRect(left, top, right, bottom);
    const Point logical[] = {{left, top}, {right, bottom}};
    return DrawShape(std::move(shape), "Ellipse", logical);
}

bool DeviceContext::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    Shape shape;
    shape.kind = ShapeKind::kArc;
    shape.box = ToDeviceRect(left, top, right, bottom);
    shape.start = ToDevice(Point{x1, y1});
    shape.end = ToDevice(Point{x2, y2});
    const Point logical[] = {{left, top}, {right, bottom}, {x1, y1}, {x2, y2}};
    return DrawShape(std::move(shape), "Arc", logical);
}

bool DeviceContext::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    Shape shape;
    shape.kind = ShapeKind::kPie;
    shape.box = ToDeviceRect(left, top, right, bottom);
    shape.start = ToDevice(Point{x1, y1});
    shape.end = ToDevice(Point{x2, y2});
    const Point logical[] = {{left, top}, {right, bottom}, {x1, y1}, {x2, y2}};
    return DrawShape(std::move(shape), "Pie", logical);
}

bool DeviceContext::FillRect(const Rect& rect, Brush brush) {
    auto entry = LookUpObject(brush, ObjectKind::kBrush);
    if (!entry || rect.IsEmpty()) return false;
    const BrushData& b = std::get<BrushData>(entry->data);
    const Rect device = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (recorder_) {
        const Point logical[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        const Point dev[] = {{device.left, device.top}, {device.right, device.bottom}};
        ObjectRef held = ObjectRef::Acquire(brush, ObjectKind::kBrush);
        std::swap(held, state_->brush);
        Record("FillRect", logical, dev, "", false, true, false);
        std::swap(held, state_->brush);
    }
    device_->FillArea(SpanSet::FromRect(device), BrushAttrs{b.style, b.hatch, b.colour}, state_->bk_colour,
                      state_->bk_mode, R2_COPYPEN, state_->clip ? &*state_->clip : nullptr);
    return true;
}

bool DeviceContext::FrameRect(const Rect& rect, Brush brush) {
    auto entry = LookUpObject(brush, ObjectKind::kBrush);
    if (!entry || rect.IsEmpty()) return false;
    const BrushData& b = std::get<BrushData>(entry->data);
    const Rect device = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    // The border is one logical unit wide.
    const int tx = std::max(1, static_cast<int>(std::lround(std::fabs(ScaleX()))));
    const int ty = std::max(1, static_cast<int>(std::lround(std::fabs(ScaleY()))));
    const SpanSet outer = SpanSet::FromRect(device);
    const SpanSet inner = SpanSet::FromRect(Rect{device.left + tx, device.top + ty, device.right - tx, device.bottom - ty});
    if (recorder_) {
        const Point logical[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        const Point dev[] = {{device.left, device.top}, {device.right, device.bottom}};
        ObjectRef held = ObjectRef::Acquire(brush, ObjectKind::kBrush);
        std::swap(held, state_->brush);
        Record("FrameRect", logical, dev, "", false, true, false);
        std::swap(held, state_->brush);
    }
    device_->FillArea(SpanSet::Combine(outer, inner, RGN_DIFF), BrushAttrs{b.style, b.hatch, b.colour},
                      state_->bk_colour, state_->bk_mode, R2_COPYPEN, state_->clip ? &*state_->clip : nullptr);
    return true;
}

COLORREF DeviceContext::SetPixel(int x, int y, COLORREF colour) {
    const Point d = ToDevice(Point{x, y});
    if (recorder_) {
        const Point logical[] = {{x, y}};
        const Point dev[] = {d};
        Record("SetPixel", logical, dev, "colour=" + ColourText(colour), false, false, false);
    }
    device_->SetPixel(d, colour & 0xFFFFFF, state_->clip ? &*state_->clip : nullptr);
    return colour & 0xFFFFFF;
}

COLORREF DeviceContext::GetPixel(int x, int y) const {
    const std::shared_ptr<PixelImage> image = device_->Target();
    const Point d = ToDevice(Point{x, y});
    if (!image || d.x < 0 || d.y < 0 || d.x >= image->Width() || d.y >= image->Height()) return CLR_INVALID;
    image->Flush();
    return ColourOfPixel(image->Row(d.y)[d.x]);
}

// ---- regions and clipping ----

SpanSet DeviceContext::DeviceArea() const {
    return SpanSet::FromRect(Rect{0, 0, device_->Caps(HORZRES), device_->Caps(VERTRES)});
}

SpanSet DeviceContext::RegionToDevice(const SpanSet& area) const {
    if (state_->viewport_ext == state_->window_ext) {
        return area.Offset(state_->viewport_org.x - state_->window_org.x, state_->viewport_org.y - state_->window_org.y);
    }
    SpanSet::Builder builder;
    for (const Rect& r : area.Rects()) builder.AddRect(ToDeviceRect(r.left, r.top, r.right, r.bottom));
    return builder.Finish();
}

bool DeviceContext::FillRgn(Region region, Brush brush) {
    SpanSet area;
    auto entry = LookUpObject(brush, ObjectKind::kBrush);
    if (!entry || !ReadRegionArea(region, &area)) return false;
    const BrushData& b = std::get<BrushData>(entry->data);
    const SpanSet device = RegionToDevice(area);
    if (recorder_) {
        ObjectRef held = ObjectRef::Acquire(brush, ObjectKind::kBrush);
        std::swap(held, state_->brush);
        const Rect box = device.Bounds();
        const Point dev[] = {{box.left, box.top}, {box.right, box.bottom}};
        Record("FillRgn", {}, dev, "rects=" + std::to_string(device.Rects().size()), false, true, false);
        std::swap(held, state_->brush);
    }
    device_->FillArea(device, BrushAttrs{b.style, b.hatch, b.colour}, state_->bk_colour, state_->bk_mode, R2_COPYPEN,
                      state_->clip ? &*state_->clip : nullptr);
    return true;
}

bool DeviceContext::PaintRgn(Region region) {
    SpanSet area;
    if (!ReadRegionArea(region, &area)) return false;
    const SpanSet device = RegionToDevice(area);
    if (recorder_) {
        const Rect box = device.Bounds();
        const Point dev[] = {{box.left, box.top}, {box.right, box.bottom}};
        Record("PaintRgn", {}, dev, "rects=" + std::to_string(device.Rects().size()), false, true, true);
    }
    const DrawAttrs a = Attrs();
    device_->FillArea(device, a.brush, a.bk_colour, a.bk_mode, a.rop2, a.clip);
    return true;
}

bool DeviceContext::FrameRgn(Region region, Brush brush, int width, int height) {
    SpanSet area;
    auto entry = LookUpObject(brush, ObjectKind::kBrush);
    if (!entry || !ReadRegionArea(region, &area) || width < 1 || height < 1) return false;
    const BrushData& b = std::get<BrushData>(entry->data);
    const SpanSet device = RegionToDevice(area);
    // The frame is the part of the region within width (height) units of its outside.
    const int w = std::max(1, static_cast<int>(std::lround(width * std::fabs(ScaleX()))));
    const int h = std::max(1, static_cast<int>(std::lround(height * std::fabs(ScaleY()))));
    SpanSet inner = device;
    for (int k = 1; k <= w; ++k) {
        inner = SpanSet::Combine(inner, device.Offset(k, 0), RGN_AND);
        inner = SpanSet::Combine(inner, device.Offset(-k, 0), RGN_AND);
    }
    for (int k = 1; k <= h; ++k) {
        inner = SpanSet::Combine(inner, device.Offset(0, k), RGN_AND);
        inner = SpanSet::Combine(inner, device.Offset(0, -k), RGN_AND);
    }
    if (recorder_) {
        ObjectRef held = ObjectRef::Acquire(brush, ObjectKind::kBrush);
        std::swap(held, state_->brush);
        const Rect box = device.Bounds();
        const Point dev[] = {{box.left, box.top}, {box.right, box.bottom}};
        Record("FrameRgn", {}, dev, "rects=" + std::to_string(device.Rects().size()), false, true, false);
        std::swap(held, state_->brush);
    }
    device_->FillArea(SpanSet::Combine(device, inner, RGN_DIFF), BrushAttrs{b.style, b.hatch, b.colour},
                      state_->bk_colour, state_->bk_mode, R2_COPYPEN, state_->clip ? &*state_->clip : nullptr);
    return true;
}

void DeviceContext::SetClip(std::optional<SpanSet> clip) {
    state_->clip = std::move(clip);
    if (recorder_) {
        recorder_->Record("Clip " + (state_->clip ? ClipText(*state_->clip) : std::string("none")));
    }
}

int DeviceContext::SelectClipRgn(Region region) {
    if (!region) {
        SetClip(std::nullopt);
        return SIMPLEREGION;
    }
    SpanSet area;
    if (!ReadRegionArea(region, &area)) return ERROR;
    SetClip(area);
    return state_->clip->Kind();
}

int DeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
    const SpanSet rect = SpanSet::FromRect(ToDeviceRect(left, top, right, bottom));
    SetClip(SpanSet::Combine(state_->clip ? *state_->clip : DeviceArea(), rect, RGN_AND));
    return state_->clip->Kind();
}

int DeviceContext::ExcludeClipRect(int left, int top, int right, int bottom) {
    const SpanSet rect = SpanSet::FromRect(ToDeviceRect(left, top, right, bottom));
    SetClip(SpanSet::Combine(state_->clip ? *state_->clip : DeviceArea(), rect, RGN_DIFF));
    return state_->clip->Kind();
}

int DeviceContext::GetClipBox(Rect* box) const {
    const SpanSet area = state_->clip ? *state_->clip : DeviceArea();
    const Rect b = area.Bounds();
    Point corners[] = {{b.left, b.top}, {b.right, b.bottom}};
    DPtoLP(corners);
    *box = NormalisedBox(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    return area.Kind();
}

bool DeviceContext::HasClip() const { return state_->clip.has_value(); }
SpanSet DeviceContext::ClipArea() const { return state_->clip ? *state_->clip : DeviceArea(); }

// ---- bitmaps ----

bool DeviceContext::BitBlt(int x, int y, int width, int height, const DeviceContext& source, int source_x, int source_y,
                           std::uint32_t rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0) return false;
    const std::shared_ptr<PixelImage> pixels = source.device().Target();
    if (!pixels) return false;
    const Rect dest = ToDeviceRect(x, y, x + width, y + height);
    const Point from = source.ToDevice(Point{source_x, source_y});
    if (recorder_) {
        const Point logical[] = {{x, y}, {x + width, y + height}};
        const Point dev[] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
        Record("BitBlt", logical, dev, "from=(" + std::to_string(from.x) + "," + std::to_string(from.y) + ")", false,
               false, false);
    }
    device_->DrawImage(dest, *pixels, from, false, state_->clip ? &*state_->clip : nullptr);
    return true;
}

bool DeviceContext::DrawIcon(int x, int y, Bitmap icon) {
    auto entry = LookUpObject(icon, ObjectKind::kBitmap);
    if (!entry) return false;
    const std::shared_ptr<PixelImage>& pixels = std::get<BitmapData>(entry->data).pixels;
    if (!pixels) return false;
    const Point d = ToDevice(Point{x, y});
    const Rect dest{d.x, d.y, d.x + pixels->Width(), d.y + pixels->Height()};
    if (recorder_) {
        const Point logical[] = {{x, y}};
        const Point dev[] = {d};
        Record("DrawIcon", logical, dev,
               "size=(" + std::to_string(pixels->Width()) + "," + std::to_string(pixels->Height()) + ")", false, false,
               false);
    }
    device_->DrawImage(dest, *pixels, Point{0, 0}, true, state_->clip ? &*state_->clip : nullptr);
    return true;
}

// ---- printing ----

int DeviceContext::StartDoc(std::string_view name) {
    if (recorder_) recorder_->Record("StartDoc \"" + std::string(name) + "\"");
    return device_->StartDoc(name);
}

int DeviceContext::StartPage() {
    band_given_ = false;
    if (recorder_) recorder_->Record("StartPage");
    return device_->StartPage();
}

int DeviceContext::EndPage() {
    if (recorder_) recorder_->Record("EndPage");
    if (!device_->InPage()) return SP_ERROR;
    if (!AskAbort()) {
        AbortDoc();
        return SP_APPABORT;
    }
    return device_->EndPage();
}

int DeviceContext::EndDoc() {
    if (recorder_) recorder_->Record("EndDoc");
    return device_->EndDoc();
}

int DeviceContext::AbortDoc() {
    if (recorder_) recorder_->Record("AbortDoc");
    return device_->AbortDoc();
}

int DeviceContext::SetAbortProc(AbortProc proc) {
    abort_proc_ = std::move(proc);
    return 1;
}

bool DeviceContext::AskAbort() { return !abort_proc_ || abort_proc_(*this, 0); }

int DeviceContext::Escape(int escape, Rect* band) {
    if (escape != NEXTBAND) return 0;
    if (!device_->InPage()) return SP_ERROR;
    if (!AskAbort()) {
        if (band) *band = Rect{};
        AbortDoc();
        return SP_APPABORT;
    }
    Rect answer;
    if (!band_given_) {
        answer = Rect{0, 0, device_->Caps(HORZRES), device_->Caps(VERTRES)};
        band_given_ = true;
    }
    if (band) *band = answer;
    return 1;
}

// ---- memory device contexts ----

std::unique_ptr<DeviceContext> CreateCompatibleDC(const DeviceContext* dc) {
    return std::make_unique<DeviceContext>(std::make_shared<RasterDevice>(nullptr, kScreenDpi), true);
}

Bitmap CreateCompatibleBitmap(const DeviceContext* dc, int width, int height) { return CreateBitmap(width, height); }

}  // namespace platform::gdi
