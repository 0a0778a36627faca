#pragma once
// A device context: the state every drawing call of the system works through (selected pen,
// brush, font and bitmap, clip, origins and extents, modes, colours) and the drawing calls
// themselves. One drawing code path serves every surface: an image (a window's back buffer, an
// off-screen report image, a memory bitmap), a PDF page, or a recording for tests.
//
// Coordinates. Calls take logical coordinates. Device = (logical - window origin) x viewport
// extent / window extent + viewport origin, per axis, rounded to the nearest unit (halves away
// from zero). In MM_TEXT the extents are 1 and only the origins move; MM_ANISOTROPIC uses the
// extents as set (printing in twips: window extent 1440 x 1440, viewport extent the device's
// pixels per inch). Pen widths and font heights are logical lengths, scaled by the extents.
//
// The pixel rules of image surfaces (a pixel (x, y) is the unit square centred on the device
// point (x, y); right and bottom edges are exclusive):
//   - LineTo and Polyline draw 1-pixel lines through the pixel nearest the ideal line at each step
//     of the longer axis (a tie goes to the smaller coordinate), without their last pixel.
//   - Styled pens (PS_DASH 18 on 6 off, PS_DOT 3/3, PS_DASHDOT 9/6/3/6, PS_DASHDOTDOT
//     9/3/3/3/3/3, counted in pixels from the start of each figure and running on across its
//     segments) draw their gaps in the background colour when the background mode is OPAQUE and
//     leave them untouched when it is TRANSPARENT. Pens wider than one pixel draw solid: the
//     pixels within half the width of each segment, with round ends and joins.
//   - Rectangle(l, t, r, b) covers the pixels l..r-1 and t..b-1: the pen draws the closed
//     outline through (l, t), (r-1, t), (r-1, b-1), (l, b-1) and the brush fills inside it. With
//     the null pen the brush fills l..r-2 and t..b-2 (the shape is one pixel smaller).
//   - Polygon fills the pixels whose centres lie inside the polygon (ALTERNATE: an odd number of
//     crossings; WINDING: a non-zero winding number); a centre on an edge counts when the edge
//     is a left or top one; then the pen draws the closed outline.
//   - Ellipse(l, t, r, b) fills the pixels whose centres lie within the ellipse inscribed in the
//     area Rectangle(l, t, r, b) covers, tested exactly on whole numbers; a 1-pixel pen draws
//     the pixels of that set that touch a pixel outside it (a thin closed ring), a wider pen a
//     band of its width centred on the ring. With the null pen the shape is one pixel smaller.
//   - Arc and Pie take the ellipse of their box and two radial points; the arc runs
//     counter-clockwise from the direction of the first to that of the second (equal
//     directions: the whole ellipse). Pie fills the pixels of the ellipse whose direction from
//     its centre lies on the sweep and outlines them with the arc and two lines from the centre
//     pixel (halves rounded down) to where the radials meet the ellipse.
//   - Curves (ellipses, arcs, pies) are drawn solid whatever the pen style.
//   - Shapes are aliased: a pixel is the pen's, the brush's or untouched. Only text is
//     antialiased.
//   - Hatch brushes are 8 x 8 patterns repeating from the device origin; their gaps take the
//     background colour when OPAQUE.
//   - The mix mode (SetROP2) combines the pen's and the brush's pixels with the destination bit
//     by bit (R2_COPYPEN copies; R2_NOTXORPEN, drawn twice, restores the image). FillRect,
//     FrameRect, FillRgn, FrameRgn, BitBlt and text always copy. A PDF page draws only R2_COPYPEN
//     and leaves out what another mix would draw.
// A PDF page draws the same shapes as vector paths through the pixel centres.
//
// Text is code page 1252. A LOGFONT height is a cell height (ascent plus descent) when positive,
// a character height when negative, and the default (a character height of 12 points of the
// device) when 0, in logical units. The escapement turns the text counter-clockwise about its
// reference point, in tenths of a degree.
//
// Failures are answered as the other platform answers them: false, 0, ERROR or SP_ERROR.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/object_table.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

// Where a recording device context writes each primitive down (see recording_surface.h).
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void Record(std::string line) = 0;
};

class DeviceContext {
public:
    // Device contexts are made by the surfaces and by CreateCompatibleDC.
    DeviceContext(std::shared_ptr<Device> device, bool memory, Recorder* recorder = nullptr);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Objects. Each Select answers the object it replaces, or the null handle (and changes
    // nothing) when the handle names no object of its kind. A bitmap is selected into memory
    // device contexts only.
    Pen Select(Pen pen);
    Brush Select(Brush brush);
    Font Select(Font font);
    Bitmap Select(Bitmap bitmap);
    Palette Select(Palette palette);
    GdiObject SelectObject(GdiObject object);
    Pen CurrentPen() const;
    Brush CurrentBrush() const;
    Font CurrentFont() const;
    Bitmap CurrentBitmap() const;
    Palette CurrentPalette() const;

    // Attributes; each answers the previous value.
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;

    // Coordinates.
    int SetMapMode(int mode);
    int GetMapMode() const;
    Point SetWindowOrg(int x, int y);
    Point GetWindowOrg() const;
    Point SetViewportOrg(int x, int y);
    Point GetViewportOrg() const;
    Size SetWindowExt(int cx, int cy);
    Size GetWindowExt() const;
    Size SetViewportExt(int cx, int cy);
    Size GetViewportExt() const;
    void LPtoDP(std::span<Point> points) const;
    void DPtoLP(std::span<Point> points) const;
    int GetDeviceCaps(int index) const;

    // The whole state on a stack: SaveDC answers the new depth (0 on failure); RestoreDC(n)
    // goes back to the state saved at depth n, or -n levels back when n is negative.
    int SaveDC();
    bool RestoreDC(int saved);

    // Lines and shapes.
    Point MoveTo(int x, int y);
    Point GetCurrentPosition() const;
    bool LineTo(int x, int y);
    bool Polyline(std::span<const Point> points);
    bool Polygon(std::span<const Point> points);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Ellipse(int left, int top, int right, int bottom);
    bool Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    bool Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    bool FillRect(const Rect& rect, Brush brush);
    bool FrameRect(const Rect& rect, Brush brush);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    // The colour of a pixel of an image surface or memory bitmap; CLR_INVALID elsewhere.
    COLORREF GetPixel(int x, int y) const;
    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

    // Regions (their coordinates are logical) and clipping (a clip region is in device units).
    bool FillRgn(Region region, Brush brush);
    bool PaintRgn(Region region);
    bool FrameRgn(Region region, Brush brush, int width, int height);
    // A copy of the region becomes the clip; the null handle removes the clip.
    int SelectClipRgn(Region region);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    // The clip's bounds in logical units (the device's area when nothing is clipped).
    int GetClipBox(Rect* box) const;
    // Whether a device context has a clip region, and a copy of it (device units).
    bool HasClip() const;
    SpanSet ClipArea() const;

    // Text.
    bool TextOut(int x, int y, std::string_view text);
    // DT_ flags; answers the height of the text (with DT_VCENTER or DT_BOTTOM the offset from
    // the rectangle's top to the text's bottom), 0 on failure. DT_CALCRECT measures: the
    // rectangle's right and bottom are set to fit the text and nothing is drawn.
    int DrawText(std::string_view text, Rect* rect, unsigned format);
    bool GetTextExtentPoint32(std::string_view text, Size* size);
    bool GetTextMetrics(TEXTMETRIC* metrics);

    // Bitmaps: copies pixels from another device context (SRCCOPY only).
    bool BitBlt(int x, int y, int width, int height, const DeviceContext& source, int source_x, int source_y,
                std::uint32_t rop = SRCCOPY);
    // Draws a bitmap at its own size, blended by its transparency (icons).
    bool DrawIcon(int x, int y, Bitmap icon);

    // Printing (PDF surfaces): a document with a name, its pages, its abort. The abort procedure
    // is asked between bands; when it answers false the document is aborted.
    int StartDoc(std::string_view name);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    int SetAbortProc(AbortProc proc);
    // Only NEXTBAND: the first query of a page answers the whole page, the next an empty band.
    int Escape(int escape, Rect* band);

    // Inside the layer: the device drawn on.
    Device& device() const { return *device_; }

private:
    struct State;
    double ScaleX() const;
    double ScaleY() const;
    Point ToDevice(Point p) const;
    Rect ToDeviceRect(int left, int top, int right, int bottom) const;
    int PenWidth(int logical) const;
    DrawAttrs Attrs() const;
    const DeviceFont* RealizedFont();
    int ToLogicalX(double device_length) const;
    int ToLogicalY(double device_length) const;
    bool DrawShape(Shape shape, std::string_view name, std::span<const Point> logical);
    void Record(std::string_view name, std::span<const Point> logical, std::span<const Point> device,
                std::string_view extra, bool pen, bool brush, bool mix);
    void SetClip(std::optional<SpanSet> clip);
    SpanSet DeviceArea() const;
    SpanSet RegionToDevice(const SpanSet& area) const;
    void DrawTextLine(int x, int y, std::string_view text, unsigned align, int underline_index,
                      const SpanSet* clip);
    bool AskAbort();

    std::shared_ptr<Device> device_;
    bool memory_;
    Recorder* recorder_;
    std::unique_ptr<State> state_;
    std::vector<State> saved_;
    std::shared_ptr<const DeviceFont> font_;
    GdiObject font_handle_;
    int font_height_ = 0;
    AbortProc abort_proc_;
    bool band_given_ = false;
};

// A memory device context: drawing goes to the bitmap selected into it (at first the stock
// 1 x 1 bitmap, which takes no drawing). Its capabilities are those of the screen: 96 pixels
// per inch.
std::unique_ptr<DeviceContext> CreateCompatibleDC(const DeviceContext* dc);
// A colour bitmap (black) for a memory device context.
Bitmap CreateCompatibleBitmap(const DeviceContext* dc, int width, int height);

}  // namespace platform::gdi
