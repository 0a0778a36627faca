// Painting: each window's back buffer, its invalid area, WM_PAINT, device contexts on the buffer
// and the scrolling of its pixels.

#include <algorithm>

#include "platform/gdi/objects.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

int g_paint_messages = 0;

gdi::SpanSet ClientArea(const Window& w) {
    return gdi::SpanSet::FromRect(RECT{0, 0, w.rect.Width(), w.rect.Height()});
}

gdi::Region RegionOf(const gdi::SpanSet& area) {
    gdi::Region region = gdi::CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : area.Rects()) {
        gdi::Region part = gdi::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        gdi::CombineRgn(region, region, part, gdi::RGN_OR);
        gdi::DeleteObject(part);
    }
    return region;
}

void Invalidate(Window& w, const gdi::SpanSet& area, bool erase) {
    const gdi::SpanSet clipped = gdi::SpanSet::Combine(area, ClientArea(w), gdi::RGN_AND);
    w.invalid = gdi::SpanSet::Combine(w.invalid, clipped, gdi::RGN_OR);
    w.erase = w.erase || erase;
    if (Host* host = CurrentHost()) host->OnInvalidated(w.handle);
}

// The screen's device context for measuring without a window.
gdi::ImageSurface& ScreenSurface() {
    static gdi::ImageSurface* screen = new gdi::ImageSurface(1, 1);
    return *screen;
}

}  // namespace

void internal::ResizeBackBuffer(Window& w, bool repaint_all) {
    const int width = w.rect.Width();
    const int height = w.rect.Height();
    if (w.back_buffer && w.back_buffer->Width() == width && w.back_buffer->Height() == height) return;
    std::unique_ptr<gdi::ImageSurface> old = std::move(w.back_buffer);
    w.device_contexts.clear();
    if (width > 0 && height > 0) {
        w.back_buffer = std::make_unique<gdi::ImageSurface>(width, height);
        if (!w.back_buffer->IsValid()) w.back_buffer.reset();
    }
    w.invalid = gdi::SpanSet::Combine(w.invalid, ClientArea(w), gdi::RGN_AND);
    if (!w.back_buffer) return;
    if (old && !repaint_all) {
        std::unique_ptr<gdi::DeviceContext> to = w.back_buffer->CreateDeviceContext();
        std::unique_ptr<gdi::DeviceContext> from = old->CreateDeviceContext();
        to->BitBlt(0, 0, std::min(width, old->Width()), std::min(height, old->Height()), *from, 0, 0);
        const gdi::SpanSet kept = gdi::SpanSet::FromRect(RECT{0, 0, old->Width(), old->Height()});
        Invalidate(w, gdi::SpanSet::Combine(ClientArea(w), kept, gdi::RGN_DIFF), true);
    } else {
        Invalidate(w, ClientArea(w), true);
    }
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    const auto w = Find(hwnd);
    if (!w) return false;
    Invalidate(*w, rect != nullptr ? gdi::SpanSet::FromRect(*rect) : ClientArea(*w), erase);
    return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
    const auto w = Find(hwnd);
    if (!w) return false;
    if (rect == nullptr) {
        w->invalid = gdi::SpanSet();
    } else {
        w->invalid = gdi::SpanSet::Combine(w->invalid, gdi::SpanSet::FromRect(*rect), gdi::RGN_DIFF);
    }
    if (w->invalid.Empty()) w->erase = false;
    return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect) {
    const auto w = Find(hwnd);
    if (!w) return false;
    if (rect != nullptr) *rect = w->invalid.Empty() ? RECT{} : w->invalid.Bounds();
    return !w->invalid.Empty();
}

bool UpdateWindow(HWND hwnd) {
    const auto w = Find(hwnd);
    if (!w) return false;
    if (!w->invalid.Empty() && w->redraw && !w->hosted) PaintIfInvalid(hwnd);
    return true;
}

void PaintIfInvalid(HWND hwnd) {
    const auto w = Find(hwnd);
    if (!w || w->invalid.Empty()) return;
    ++w->paints;
    ++g_paint_messages;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    // A procedure that leaves the area invalid would be asked again at once, for ever.
    if (const auto again = Find(hwnd)) again->invalid = gdi::SpanSet();
}

bool PaintInvalidWindows() {
    bool painted = false;
    for (HWND hwnd : AllWindows()) {
        const auto w = Find(hwnd);
        if (w && !w->invalid.Empty() && w->redraw && !w->hosted && !w->destroying) {
            PaintIfInvalid(hwnd);
            painted = true;
        }
    }
    return painted;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    const auto w = Find(hwnd);
    if (!w || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    const gdi::SpanSet area = w->invalid;
    const bool erase = w->erase;
    w->invalid = gdi::SpanSet();
    w->erase = false;
    if (!w->back_buffer) return nullptr;
    w->device_contexts.push_back(w->back_buffer->CreateDeviceContext());
    HDC dc = w->device_contexts.back().get();
    gdi::Region clip = RegionOf(area);
    dc->SelectClipRgn(clip);
    gdi::DeleteObject(clip);
    paint->hdc = dc;
    paint->rcPaint = area.Empty() ? RECT{} : area.Bounds();
    if (erase) {
        if (w->cls->info.hbrBackground) {
            gdi::Region fill = RegionOf(area);
            dc->FillRgn(fill, w->cls->info.hbrBackground);
            gdi::DeleteObject(fill);
        } else {
            paint->fErase = true;
        }
    }
    return dc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    const auto w = Find(hwnd);
    if (!w || paint == nullptr) return false;
    auto& list = w->device_contexts;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& dc) { return dc.get() == paint->hdc; }),
               list.end());
    if (Host* host = CurrentHost(); host && !paint->rcPaint.IsEmpty()) host->OnPixelsChanged(hwnd, paint->rcPaint);
    return true;
}

HDC GetDC(HWND hwnd) {
    if (hwnd == nullptr) {
        static thread_local std::unique_ptr<gdi::DeviceContext> screen;
        screen = ScreenSurface().CreateDeviceContext();
        return screen.get();
    }
    const auto w = Find(hwnd);
    if (!w || !w->back_buffer) return nullptr;
    w->device_contexts.push_back(w->back_buffer->CreateDeviceContext());
    return w->device_contexts.back().get();
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (hwnd == nullptr) return 1;
    const auto w = Find(hwnd);
    if (!w) return 0;
    auto& list = w->device_contexts;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& dc) { return dc.get() == hdc; });
    if (it == list.end()) return 0;
    list.erase(it);
    if (Host* host = CurrentHost()) host->OnPixelsChanged(hwnd, RECT{0, 0, w->rect.Width(), w->rect.Height()});
    return 1;
}

bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
    const auto w = Find(hwnd);
    if (!w) return false;
    gdi::SpanSet area = rect != nullptr ? gdi::SpanSet::Combine(gdi::SpanSet::FromRect(*rect), ClientArea(*w), gdi::RGN_AND)
                                        : ClientArea(*w);
    if (clip != nullptr) area = gdi::SpanSet::Combine(area, gdi::SpanSet::FromRect(*clip), gdi::RGN_AND);
    if (area.Empty()) return true;
    const RECT bounds = area.Bounds();
    // The pixels that land inside the area; the rest of it is uncovered.
    const gdi::SpanSet landed = gdi::SpanSet::Combine(area, area.Offset(dx, dy), gdi::RGN_AND);
    if (w->back_buffer && !landed.Empty()) {
        std::unique_ptr<gdi::DeviceContext> from = w->back_buffer->CreateDeviceContext();
        std::unique_ptr<gdi::DeviceContext> to = w->back_buffer->CreateDeviceContext();
        gdi::Region region = RegionOf(landed);
        to->SelectClipRgn(region);
        gdi::DeleteObject(region);
        to->BitBlt(bounds.left + dx, bounds.top + dy, bounds.Width(), bounds.Height(), *from, bounds.left, bounds.top);
    }
    // Invalid parts inside the area move with the pixels.
    const gdi::SpanSet inside = gdi::SpanSet::Combine(w->invalid, area, gdi::RGN_AND);
    if (!inside.Empty()) {
        w->invalid = gdi::SpanSet::Combine(w->invalid, inside, gdi::RGN_DIFF);
        w->invalid = gdi::SpanSet::Combine(
            w->invalid, gdi::SpanSet::Combine(inside.Offset(dx, dy), area, gdi::RGN_AND), gdi::RGN_OR);
    }
    Invalidate(*w, gdi::SpanSet::Combine(area, landed, gdi::RGN_DIFF), true);
    if (Host* host = CurrentHost()) host->OnPixelsChanged(hwnd, bounds);
    return true;
}

int PaintMessageCount() { return g_paint_messages; }

const gdi::ImageSurface* WindowBackBuffer(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->back_buffer.get() : nullptr;
}

}  // namespace platform::ui
