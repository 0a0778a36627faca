#pragma once
// The value types of the ui core: handles, message parameters, and the word packing of message
// parameters, with the widths the system's window code expects. Handles are opaque values from a
// table (never pointers to follow); parameters are pointer-sized so that a message may carry the
// address of a record (CHM_CREATECHART's definition, WM_GETTEXT's buffer).

#include <cstdint>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"

namespace platform::ui {

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HICON__;
using HICON = HICON__*;

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using COLORREF = gdi::COLORREF;
using RECT = gdi::Rect;
using POINT = gdi::Point;
using SIZE = gdi::Size;
using HDC = gdi::DeviceContext*;
using HBRUSH = gdi::Brush;
using HFONT = gdi::Font;
using HBITMAP = gdi::Bitmap;

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Two 16-bit words in one 32-bit value: `low` in bits 0-15, `high` in bits 16-31.
constexpr DWORD MAKELONG(std::uint32_t low, std::uint32_t high) {
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
constexpr LPARAM MAKELPARAM(std::uint32_t low, std::uint32_t high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr std::uint16_t LOWORD(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFFu); }
constexpr std::uint16_t HIWORD(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFFu); }
// The signed coordinates of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(value))); }

// A handle as a message parameter and back (WM_SETFOCUS's previous window, a notification's
// sender).
inline WPARAM HandleToWParam(const void* handle) { return reinterpret_cast<WPARAM>(handle); }
inline HWND WParamToHwnd(WPARAM value) { return reinterpret_cast<HWND>(value); }
inline HWND LParamToHwnd(LPARAM value) { return reinterpret_cast<HWND>(value); }

}  // namespace platform::ui
