#include "platform/gdi/objects.h"

#include <unordered_map>
#include <utility>

#include "platform/gdi/object_table.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/pixel_shapes.h"

namespace platform::gdi {

namespace {

constexpr int kStockCount = DEFAULT_BITMAP + 1;
constexpr std::uint32_t kFirstDynamicId = 1000;

class ObjectTable {
public:
    ObjectTable() {
        AddStock(WHITE_BRUSH, ObjectKind::kBrush, BrushData{BS_SOLID, 0, Rgb(255, 255, 255)});
        AddStock(LTGRAY_BRUSH, ObjectKind::kBrush, BrushData{BS_SOLID, 0, Rgb(192, 192, 192)});
        AddStock(GRAY_BRUSH, ObjectKind::kBrush, BrushData{BS_SOLID, 0, Rgb(128, 128, 128)});
        AddStock(DKGRAY_BRUSH, ObjectKind::kBrush, BrushData{BS_SOLID, 0, Rgb(64, 64, 64)});
        AddStock(BLACK_BRUSH, ObjectKind::kBrush, BrushData{BS_SOLID, 0, Rgb(0, 0, 0)});
        AddStock(NULL_BRUSH, ObjectKind::kBrush, BrushData{BS_NULL, 0, 0});
        AddStock(WHITE_PEN, ObjectKind::kPen, PenData{PS_SOLID, 0, Rgb(255, 255, 255)});
        AddStock(BLACK_PEN, ObjectKind::kPen, PenData{PS_SOLID, 0, Rgb(0, 0, 0)});
        AddStock(NULL_PEN, ObjectKind::kPen, PenData{PS_NULL, 0, 0});
        AddStock(OEM_FIXED_FONT, ObjectKind::kFont, FontData{StockFont(12, FIXED_PITCH | FF_MODERN)});
        AddStock(ANSI_FIXED_FONT, ObjectKind::kFont, FontData{StockFont(12, FIXED_PITCH | FF_MODERN)});
        AddStock(ANSI_VAR_FONT, ObjectKind::kFont, FontData{StockFont(13, 0)});
        AddStock(SYSTEM_FONT, ObjectKind::kFont, FontData{StockFont(16, 0)});
        AddStock(DEVICE_DEFAULT_FONT, ObjectKind::kFont, FontData{StockFont(16, 0)});
        AddStock(DEFAULT_PALETTE, ObjectKind::kPalette, PaletteData{DefaultPaletteColours()});
        AddStock(SYSTEM_FIXED_FONT, ObjectKind::kFont, FontData{StockFont(16, FIXED_PITCH | FF_MODERN)});
        AddStock(DEFAULT_BITMAP, ObjectKind::kBitmap, BitmapData{});
    }

    template <typename T>
    GdiObject Add(ObjectKind kind, T data) {
        auto entry = std::make_shared<ObjectEntry>();
        entry->kind = kind;
        entry->data = std::move(data);
        std::lock_guard lock(mutex_);
        const std::uint32_t id = next_id_++;
        entries_.emplace(id, std::move(entry));
        return GdiObject(id);
    }

    std::shared_ptr<ObjectEntry> Find(GdiObject handle) {
        std::lock_guard lock(mutex_);
        return FindLocked(handle);
    }

    std::shared_ptr<ObjectEntry> Acquire(GdiObject handle, ObjectKind kind) {
        std::lock_guard lock(mutex_);
        auto entry = FindLocked(handle);
        if (!entry || (kind != ObjectKind::kNone && entry->kind != kind)) return nullptr;
        entry->selections.fetch_add(1);
        return entry;
    }

    bool Delete(GdiObject handle) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(handle.Id());
        if (it == entries_.end() || it->second->stock || it->second->selections.load() > 0) return false;
        entries_.erase(it);
        return true;
    }

    std::mutex& RegionMutex() { return region_mutex_; }

private:
    static LOGFONT StockFont(int height, std::uint8_t pitch_and_family) {
        LOGFONT f;
        f.lfHeight = height;
        f.lfWeight = FW_NORMAL;
        f.lfPitchAndFamily = pitch_and_family;
        return f;
    }

    template <typename T>
    void AddStock(int which, ObjectKind kind, T data) {
        auto entry = std::make_shared<ObjectEntry>();
        entry->kind = kind;
        entry->stock = true;
        entry->data = std::move(data);
        entries_.emplace(static_cast<std::uint32_t>(which + 1), std::move(entry));
    }

    std::shared_ptr<ObjectEntry> FindLocked(GdiObject handle) {
        auto it = entries_.find(handle.Id());
        return it == entries_.end() ? nullptr : it->second;
    }

    std::mutex mutex_;
    std::mutex region_mutex_;
    std::unordered_map<std::uint32_t, std::shared_ptr<ObjectEntry>> entries_;
    std::uint32_t next_id_ = kFirstDynamicId;
};

ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable();  // lives to the end of the process
    return *table;
}

Region NewRegion(SpanSet area) {
    return Region(Table().Add(ObjectKind::kRegion, RegionData{std::move(area)}).Id());
}

}  // namespace

ObjectKind GdiObject::Kind() const {
    if (id_ == 0) return ObjectKind::kNone;
    auto entry = Table().Find(*this);
    return entry ? entry->kind : ObjectKind::kNone;
}

GdiObject GetStockObject(int which) {
    if (which < 0 || which >= kStockCount) return GdiObject();
    const GdiObject handle(static_cast<std::uint32_t>(which + 1));
    return handle.Kind() == ObjectKind::kNone ? GdiObject() : handle;
}

bool IsStockObject(GdiObject object) {
    auto entry = Table().Find(object);
    return entry && entry->stock;
}

Pen CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    if (width < 0) width = 0;
    return Pen(Table().Add(ObjectKind::kPen, PenData{style, width, colour & 0xFFFFFF}).Id());
}

Brush CreateSolidBrush(COLORREF colour) {
    return Brush(Table().Add(ObjectKind::kBrush, BrushData{BS_SOLID, 0, colour & 0xFFFFFF}).Id());
}

Brush CreateHatchBrush(int hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return Brush();
    return Brush(Table().Add(ObjectKind::kBrush, BrushData{BS_HATCHED, hatch, colour & 0xFFFFFF}).Id());
}

Font CreateFontIndirect(const LOGFONT& font) {
    return Font(Table().Add(ObjectKind::kFont, FontData{font}).Id());
}

Bitmap CreateBitmap(int width, int height) {
    auto pixels = PixelImage::Create(width, height, false);
    if (!pixels) return Bitmap();
    return CreateBitmapObject(std::move(pixels));
}

Bitmap CreateBitmapObject(std::shared_ptr<PixelImage> pixels) {
    return Bitmap(Table().Add(ObjectKind::kBitmap, BitmapData{std::move(pixels)}).Id());
}

Palette CreatePalette(std::span<const COLORREF> entries) {
    std::vector<COLORREF> colours;
    for (COLORREF c : entries) colours.push_back(c & 0xFFFFFF);
    return Palette(Table().Add(ObjectKind::kPalette, PaletteData{std::move(colours)}).Id());
}

bool DeleteObject(GdiObject object) { return Table().Delete(object); }

std::shared_ptr<ObjectEntry> LookUpObject(GdiObject handle, ObjectKind kind) {
    auto entry = Table().Find(handle);
    if (!entry || (kind != ObjectKind::kNone && entry->kind != kind)) return nullptr;
    return entry;
}

bool GetPenInfo(Pen pen, PenInfo* info) {
    auto entry = LookUpObject(pen, ObjectKind::kPen);
    if (!entry) return false;
    const auto& d = std::get<PenData>(entry->data);
    *info = PenInfo{d.style, d.width, d.colour};
    return true;
}

bool GetBrushInfo(Brush brush, BrushInfo* info) {
    auto entry = LookUpObject(brush, ObjectKind::kBrush);
    if (!entry) return false;
    const auto& d = std::get<BrushData>(entry->data);
    *info = BrushInfo{d.style, d.hatch, d.colour};
    return true;
}

bool GetFontInfo(Font font, LOGFONT* info) {
    auto entry = LookUpObject(font, ObjectKind::kFont);
    if (!entry) return false;
    *info = std::get<FontData>(entry->data).log_font;
    return true;
}

Size GetBitmapSize(Bitmap bitmap) {
    auto entry = LookUpObject(bitmap, ObjectKind::kBitmap);
    if (!entry) return Size{};
    const auto& pixels = std::get<BitmapData>(entry->data).pixels;
    return pixels ? Size{pixels->Width(), pixels->Height()} : Size{1, 1};
}

std::vector<COLORREF> GetPaletteEntries(Palette palette) {
    auto entry = LookUpObject(palette, ObjectKind::kPalette);
    if (!entry) return {};
    return std::get<PaletteData>(entry->data).entries;
}

bool ReadRegionArea(Region region, SpanSet* area) {
    auto entry = LookUpObject(region, ObjectKind::kRegion);
    if (!entry) return false;
    std::lock_guard lock(Table().RegionMutex());
    *area = std::get<RegionData>(entry->data).area;
    return true;
}

bool WriteRegionArea(Region region, SpanSet area) {
    auto entry = LookUpObject(region, ObjectKind::kRegion);
    if (!entry) return false;
    std::lock_guard lock(Table().RegionMutex());
    std::get<RegionData>(entry->data).area = std::move(area);
    return true;
}

Region CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(SpanSet::FromRect(NormalisedBox(left, top, right, bottom)));
}

Region CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(EllipsePixels(NormalisedBox(left, top, right, bottom)));
}

Region CreatePolygonRgn(std::span<const Point> points, int fill_mode) {
    return NewRegion(PolygonPixels(points, fill_mode == WINDING ? WINDING : ALTERNATE));
}

int CombineRgn(Region dest, Region a, Region b, int mode) {
    SpanSet sa;
    SpanSet sb;
    if (!ReadRegionArea(a, &sa)) return ERROR;
    if (mode != RGN_COPY && !ReadRegionArea(b, &sb)) return ERROR;
    if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
    SpanSet result = SpanSet::Combine(sa, sb, mode);
    const int kind = result.Kind();
    return WriteRegionArea(dest, std::move(result)) ? kind : ERROR;
}

int OffsetRgn(Region region, int dx, int dy) {
    SpanSet area;
    if (!ReadRegionArea(region, &area)) return ERROR;
    area = area.Offset(dx, dy);
    const int kind = area.Kind();
    return WriteRegionArea(region, std::move(area)) ? kind : ERROR;
}

int GetRgnBox(Region region, Rect* box) {
    SpanSet area;
    if (!ReadRegionArea(region, &area)) return ERROR;
    *box = area.Bounds();
    return area.Kind();
}

bool PtInRegion(Region region, int x, int y) {
    SpanSet area;
    return ReadRegionArea(region, &area) && area.Contains(x, y);
}

bool EqualRgn(Region a, Region b) {
    SpanSet sa;
    SpanSet sb;
    return ReadRegionArea(a, &sa) && ReadRegionArea(b, &sb) && sa == sb;
}

int SetRectRgn(Region region, int left, int top, int right, int bottom) {
    SpanSet area = SpanSet::FromRect(NormalisedBox(left, top, right, bottom));
    const int kind = area.Kind();
    return WriteRegionArea(region, std::move(area)) ? kind : ERROR;
}

ObjectRef ObjectRef::Acquire(GdiObject handle, ObjectKind kind) {
    ObjectRef ref;
    ref.entry_ = Table().Acquire(handle, kind);
    if (ref.entry_) ref.handle_ = handle;
    return ref;
}

ObjectRef::ObjectRef(const ObjectRef& other) : handle_(other.handle_), entry_(other.entry_) {
    if (entry_) entry_->selections.fetch_add(1);
}

ObjectRef& ObjectRef::operator=(const ObjectRef& other) {
    if (this != &other) {
        if (other.entry_) other.entry_->selections.fetch_add(1);
        Release();
        handle_ = other.handle_;
        entry_ = other.entry_;
    }
    return *this;
}

ObjectRef::ObjectRef(ObjectRef&& other) noexcept : handle_(other.handle_), entry_(std::move(other.entry_)) {
    other.handle_ = GdiObject();
}

ObjectRef& ObjectRef::operator=(ObjectRef&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        entry_ = std::move(other.entry_);
        other.handle_ = GdiObject();
    }
    return *this;
}

ObjectRef::~ObjectRef() { Release(); }

void ObjectRef::Release() {
    if (entry_) entry_->selections.fetch_sub(1);
    entry_.reset();
    handle_ = GdiObject();
}

}  // namespace platform::gdi
