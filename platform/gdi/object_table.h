#pragma once
// Inside the layer: the table behind the object handles, and references that keep an object
// selected (so that DeleteObject refuses it) while a device context or one of its saved states
// holds it.

#include <atomic>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/pixel_image.h"
#include "platform/gdi/span_set.h"

namespace platform::gdi {

struct PenData {
    int style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;
};

struct BrushData {
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF colour = 0;
};

struct FontData {
    LOGFONT log_font;
};

struct BitmapData {
    // Null for the stock 1 x 1 bitmap of a new memory device context, which takes no drawing.
    std::shared_ptr<PixelImage> pixels;
};

struct RegionData {
    SpanSet area;
};

struct PaletteData {
    std::vector<COLORREF> entries;
};

struct ObjectEntry {
    ObjectKind kind = ObjectKind::kNone;
    bool stock = false;
    std::atomic<int> selections{0};
    std::variant<PenData, BrushData, FontData, BitmapData, RegionData, PaletteData> data;
};

// The entry of a live object of `kind` (any kind for kNone); null otherwise.
std::shared_ptr<ObjectEntry> LookUpObject(GdiObject handle, ObjectKind kind);

// The area of a region, read or replaced under the table's region lock.
bool ReadRegionArea(Region region, SpanSet* area);
bool WriteRegionArea(Region region, SpanSet area);

// A new bitmap object over existing pixels.
Bitmap CreateBitmapObject(std::shared_ptr<PixelImage> pixels);

// A handle held as selected: while any reference to an object lives, DeleteObject refuses it.
class ObjectRef {
public:
    ObjectRef() = default;
    // An empty reference when the handle names no live object of `kind`.
    static ObjectRef Acquire(GdiObject handle, ObjectKind kind);
    ObjectRef(const ObjectRef& other);
    ObjectRef& operator=(const ObjectRef& other);
    ObjectRef(ObjectRef&& other) noexcept;
    ObjectRef& operator=(ObjectRef&& other) noexcept;
    ~ObjectRef();

    GdiObject Handle() const { return handle_; }
    const ObjectEntry* Entry() const { return entry_.get(); }
    explicit operator bool() const { return entry_ != nullptr; }

    template <typename T>
    const T& Data() const { return std::get<T>(entry_->data); }

private:
    void Release();
    GdiObject handle_;
    std::shared_ptr<ObjectEntry> entry_;
};

}  // namespace platform::gdi
