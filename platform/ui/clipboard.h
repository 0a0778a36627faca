#pragma once
// The clipboard: text (CF_TEXT, code page 1252 here, UTF-8 in the host's store) and bitmaps
// (CF_BITMAP, a gdi bitmap). It is opened by one window at a time, emptied by its opener before
// it sets data, and closed after.

#include <string>
#include <string_view>

#include "platform/ui/ui_types.h"

namespace platform::ui {

// False while another window has it open.
bool OpenClipboard(HWND owner);
bool CloseClipboard();
// Removes every format (needs the clipboard open).
bool EmptyClipboard();
bool IsClipboardFormatAvailable(UINT format);
// Set data while open; the clipboard takes the bitmap over (it deletes it when replaced).
bool SetClipboardText(std::string_view text);
bool SetClipboardBitmap(HBITMAP bitmap);
// The text on the clipboard (while open); false when it holds none.
bool GetClipboardText(std::string* text);
// The bitmap on the clipboard, owned by it; the null handle when it holds none that this
// process put there.
HBITMAP GetClipboardBitmap();

}  // namespace platform::ui
