// The clipboard over the host's store: code page 1252 text here, UTF-8 there; a bitmap's pixels
// there, the bitmap object here.

#include "platform/ui/clipboard.h"

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

ClipboardStore* Store() {
    Host* host = CurrentHost();
    return host != nullptr ? &host->Clipboard() : nullptr;
}

void DropBitmap() {
    GuiState& g = Gui();
    if (g.clipboard_bitmap) gdi::DeleteObject(g.clipboard_bitmap);
    g.clipboard_bitmap = HBITMAP();
}

}  // namespace

bool OpenClipboard(HWND owner) {
    GuiState& g = Gui();
    if (Store() == nullptr || g.clipboard_open) return false;
    if (owner != nullptr && !Exists(owner)) return false;
    g.clipboard_open = true;
    g.clipboard_owner = owner;
    return true;
}

bool CloseClipboard() {
    GuiState& g = Gui();
    if (!g.clipboard_open) return false;
    g.clipboard_open = false;
    g.clipboard_owner = nullptr;
    return true;
}

bool EmptyClipboard() {
    ClipboardStore* store = Store();
    if (store == nullptr || !Gui().clipboard_open) return false;
    store->Clear();
    DropBitmap();
    return true;
}

bool IsClipboardFormatAvailable(UINT format) {
    ClipboardStore* store = Store();
    if (store == nullptr) return false;
    if (format == CF_TEXT) return store->HasText();
    if (format == CF_BITMAP) return store->HasBitmap();
    return false;
}

bool SetClipboardText(std::string_view text) {
    ClipboardStore* store = Store();
    if (store == nullptr || !Gui().clipboard_open) return false;
    store->SetText(strings::Cp1252ToUtf8(text));
    return true;
}

bool SetClipboardBitmap(HBITMAP bitmap) {
    ClipboardStore* store = Store();
    if (store == nullptr || !Gui().clipboard_open) return false;
    const SIZE size = gdi::GetBitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return false;
    gdi::ImageSurface pixels(size.cx, size.cy);
    if (!pixels.IsValid()) return false;
    {
        std::unique_ptr<gdi::DeviceContext> to = pixels.CreateDeviceContext();
        std::unique_ptr<gdi::DeviceContext> from = gdi::CreateCompatibleDC(nullptr);
        const HBITMAP previous = from->Select(bitmap);
        to->BitBlt(0, 0, size.cx, size.cy, *from, 0, 0);
        from->Select(previous);
    }
    store->SetBitmap(pixels);
    DropBitmap();
    Gui().clipboard_bitmap = bitmap;
    return true;
}

bool GetClipboardText(std::string* text) {
    ClipboardStore* store = Store();
    if (store == nullptr || text == nullptr || !Gui().clipboard_open) return false;
    std::string utf8;
    if (!store->GetText(&utf8)) return false;
    *text = strings::Utf8ToCp1252(utf8);
    return true;
}

HBITMAP GetClipboardBitmap() {
    ClipboardStore* store = Store();
    if (store == nullptr || !Gui().clipboard_open || !store->HasBitmap()) return HBITMAP();
    return Gui().clipboard_bitmap;
}

}  // namespace platform::ui
