#pragma once
// The drawing objects: pens, brushes, fonts, bitmaps, regions and palettes, each named by a
// handle into one table of the process (threads may create, use and delete objects at once).
//
// Rules the system's drawing code relies on:
//   - a handle is a number; 0 names no object, and a deleted object's handle names none again;
//   - stock objects (GetStockObject) have a stable identity for the life of the process and are
//     never deleted: DeleteObject refuses them and answers false;
//   - an object selected into a device context (or held by one of its saved states) cannot be
//     deleted: DeleteObject refuses it and answers false, and it stays usable;
//   - selecting an object into a device context answers the object it replaces (DeviceContext).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/log_font.h"

namespace platform::gdi {

enum class ObjectKind : std::uint8_t { kNone = 0, kPen, kBrush, kFont, kBitmap, kRegion, kPalette };

class GdiObject {
public:
    constexpr GdiObject() = default;
    constexpr explicit GdiObject(std::uint32_t id) : id_(id) {}
    constexpr std::uint32_t Id() const { return id_; }
    constexpr explicit operator bool() const { return id_ != 0; }
    // kNone for the null handle and for a deleted object.
    ObjectKind Kind() const;
    friend constexpr bool operator==(GdiObject, GdiObject) = default;

private:
    std::uint32_t id_ = 0;
};

template <ObjectKind K>
class TypedObject : public GdiObject {
public:
    constexpr TypedObject() = default;
    constexpr explicit TypedObject(std::uint32_t id) : GdiObject(id) {}
    // The handle as this kind of object; the null handle when it names another kind or nothing.
    static TypedObject From(GdiObject object) {
        return object.Kind() == K ? TypedObject(object.Id()) : TypedObject();
    }
};

using Pen = TypedObject<ObjectKind::kPen>;
using Brush = TypedObject<ObjectKind::kBrush>;
using Font = TypedObject<ObjectKind::kFont>;
using Bitmap = TypedObject<ObjectKind::kBitmap>;
using Region = TypedObject<ObjectKind::kRegion>;
using Palette = TypedObject<ObjectKind::kPalette>;

// Stock objects by their numbers (WHITE_BRUSH ... SYSTEM_FIXED_FONT, DEFAULT_BITMAP); the null
// handle for any other number.
GdiObject GetStockObject(int which);
bool IsStockObject(GdiObject object);

// A pen of PS_SOLID ... PS_NULL; the width is in logical units (0 and 1 draw one pixel). Wider
// pens always draw solid, as the other platform draws them.
Pen CreatePen(int style, int width, COLORREF colour);
Brush CreateSolidBrush(COLORREF colour);
// A hatch brush of HS_HORIZONTAL ... HS_DIAGCROSS; the null handle for another style.
Brush CreateHatchBrush(int hatch, COLORREF colour);
Font CreateFontIndirect(const LOGFONT& font);
// A colour bitmap, black; the null handle for a size below 1 or above 32767.
Bitmap CreateBitmap(int width, int height);
Palette CreatePalette(std::span<const COLORREF> entries);

// Frees the object. False for the null handle, a deleted object, a stock object or a selected one.
bool DeleteObject(GdiObject object);

// What an object was made with; false when the handle names no object of that kind.
struct PenInfo {
    int style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;
};
struct BrushInfo {
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF colour = 0;
};
bool GetPenInfo(Pen pen, PenInfo* info);
bool GetBrushInfo(Brush brush, BrushInfo* info);
bool GetFontInfo(Font font, LOGFONT* info);
Size GetBitmapSize(Bitmap bitmap);
std::vector<COLORREF> GetPaletteEntries(Palette palette);

// Regions, in the coordinates they are given in. Results are NULLREGION, SIMPLEREGION,
// COMPLEXREGION, or ERROR for a handle that names no region.
Region CreateRectRgn(int left, int top, int right, int bottom);
Region CreateEllipticRgn(int left, int top, int right, int bottom);
Region CreatePolygonRgn(std::span<const Point> points, int fill_mode);
// dest = a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF) or a copy of a (RGN_COPY); dest may be a or b.
int CombineRgn(Region dest, Region a, Region b, int mode);
int OffsetRgn(Region region, int dx, int dy);
int GetRgnBox(Region region, Rect* box);
bool PtInRegion(Region region, int x, int y);
bool EqualRgn(Region a, Region b);
int SetRectRgn(Region region, int left, int top, int right, int bottom);

}  // namespace platform::gdi
