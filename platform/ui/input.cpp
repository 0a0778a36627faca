// The GUI thread's input state: focus, mouse capture, caret, cursor and key state, the delivery
// of the hosts' input as messages, beeps, and the system's values.

#include <map>
#include <mutex>

#include "platform/gdi/objects.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

GuiState& internal::Gui() {
    static GuiState state;
    return state;
}

namespace {

void CaretChanged() {
    if (Host* host = CurrentHost()) host->OnCaretChanged();
}

// Set-1 scan codes of the keys the system's code looks at; the extended keys (the arrows and
// the block above them) carry the extended flag.
struct ScanCode {
    int code;
    bool extended;
};

ScanCode ScanCodeOf(int vk) {
    static const std::map<int, ScanCode> table = {
        {VK_BACK, {0x0E, false}},   {VK_TAB, {0x0F, false}},   {VK_RETURN, {0x1C, false}},
        {VK_SHIFT, {0x2A, false}},  {VK_CONTROL, {0x1D, false}}, {VK_MENU, {0x38, false}},
        {VK_ESCAPE, {0x01, false}}, {VK_SPACE, {0x39, false}}, {VK_PRIOR, {0x49, true}},
        {VK_NEXT, {0x51, true}},    {VK_END, {0x4F, true}},    {VK_HOME, {0x47, true}},
        {VK_LEFT, {0x4B, true}},    {VK_UP, {0x48, true}},     {VK_RIGHT, {0x4D, true}},
        {VK_DOWN, {0x50, true}},    {VK_INSERT, {0x52, true}}, {VK_DELETE, {0x53, true}},
        {'0', {0x0B, false}},       {'1', {0x02, false}},      {'2', {0x03, false}},
        {'3', {0x04, false}},       {'4', {0x05, false}},      {'5', {0x06, false}},
        {'6', {0x07, false}},       {'7', {0x08, false}},      {'8', {0x09, false}},
        {'9', {0x0A, false}},       {'A', {0x1E, false}},      {'B', {0x30, false}},
        {'C', {0x2E, false}},       {'D', {0x20, false}},      {'E', {0x12, false}},
        {'F', {0x21, false}},       {'G', {0x22, false}},      {'H', {0x23, false}},
        {'I', {0x17, false}},       {'J', {0x24, false}},      {'K', {0x25, false}},
        {'L', {0x26, false}},       {'M', {0x32, false}},      {'N', {0x31, false}},
        {'O', {0x18, false}},       {'P', {0x19, false}},      {'Q', {0x10, false}},
        {'R', {0x13, false}},       {'S', {0x1F, false}},      {'T', {0x14, false}},
        {'U', {0x16, false}},       {'V', {0x2F, false}},      {'W', {0x11, false}},
        {'X', {0x2D, false}},       {'Y', {0x15, false}},      {'Z', {0x2C, false}},
    };
    if (vk >= VK_F1 && vk <= VK_F1 + 9) return {0x3B + (vk - VK_F1), false};
    const auto it = table.find(vk);
    return it != table.end() ? it->second : ScanCode{0, false};
}

}  // namespace

void internal::ForgetWindowState(HWND hwnd) {
    GuiState& g = Gui();
    if (g.focus == hwnd) {
        g.focus = nullptr;
        if (Host* host = CurrentHost()) host->OnFocusChanged(nullptr);
    }
    if (g.capture == hwnd) {
        g.capture = nullptr;
        if (Host* host = CurrentHost()) host->OnCaptureChanged(nullptr);
    }
    if (g.caret.hwnd == hwnd) {
        g.caret = CaretState{};
        CaretChanged();
    }
    if (g.clipboard_owner == hwnd) g.clipboard_owner = nullptr;
}

// ---- Focus ----

namespace {

HWND MoveFocus(HWND hwnd, bool tell_host) {
    GuiState& g = Gui();
    if (hwnd != nullptr && !Exists(hwnd)) return nullptr;
    const HWND old = g.focus;
    if (old == hwnd) return old;
    g.focus = hwnd;
    if (tell_host) {
        if (Host* host = CurrentHost()) host->OnFocusChanged(hwnd);
    }
    if (old != nullptr && Exists(old)) SendMessage(old, WM_KILLFOCUS, HandleToWParam(hwnd), 0);
    if (hwnd != nullptr && g.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, HandleToWParam(old), 0);
    return old;
}

}  // namespace

HWND SetFocus(HWND hwnd) { return MoveFocus(hwnd, true); }

HWND GetFocus() { return Gui().focus; }

void FocusMovedByUser(HWND hwnd) { MoveFocus(hwnd, false); }

// ---- Capture ----

HWND SetCapture(HWND hwnd) {
    GuiState& g = Gui();
    if (hwnd != nullptr && !Exists(hwnd)) return nullptr;
    const HWND old = g.capture;
    if (old == hwnd) return old;
    g.capture = hwnd;
    if (Host* host = CurrentHost()) host->OnCaptureChanged(hwnd);
    if (old != nullptr && Exists(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

bool ReleaseCapture() {
    GuiState& g = Gui();
    const HWND old = g.capture;
    if (old == nullptr) return true;
    g.capture = nullptr;
    if (Host* host = CurrentHost()) host->OnCaptureChanged(nullptr);
    if (Exists(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return Gui().capture; }

// ---- Caret ----

bool CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (!Exists(hwnd)) return false;
    GuiState& g = Gui();
    g.caret = CaretState{};
    g.caret.hwnd = hwnd;
    g.caret.width = width > 0 ? width : 1;
    g.caret.height = height > 0 ? height : 1;
    g.caret.hide_count = 1;
    CaretChanged();
    return true;
}

bool DestroyCaret() {
    GuiState& g = Gui();
    if (g.caret.hwnd == nullptr) return false;
    g.caret = CaretState{};
    CaretChanged();
    return true;
}

bool SetCaretPos(int x, int y) {
    GuiState& g = Gui();
    if (g.caret.hwnd == nullptr) return false;
    g.caret.position = POINT{x, y};
    CaretChanged();
    return true;
}

bool GetCaretPos(POINT* point) {
    const GuiState& g = Gui();
    if (g.caret.hwnd == nullptr || point == nullptr) return false;
    *point = g.caret.position;
    return true;
}

bool ShowCaret(HWND hwnd) {
    GuiState& g = Gui();
    if (g.caret.hwnd == nullptr || (hwnd != nullptr && hwnd != g.caret.hwnd) || g.caret.hide_count == 0) return false;
    if (--g.caret.hide_count == 0) CaretChanged();
    return true;
}

bool HideCaret(HWND hwnd) {
    GuiState& g = Gui();
    if (g.caret.hwnd == nullptr || (hwnd != nullptr && hwnd != g.caret.hwnd)) return false;
    if (g.caret.hide_count++ == 0) CaretChanged();
    return true;
}

CaretState CurrentCaret() { return Gui().caret; }

// ---- Cursor ----

HCURSOR LoadCursor(HINSTANCE instance, int id) {
    if (instance != nullptr) return nullptr;
    switch (id) {
        case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_SIZEWE: case IDC_SIZENS:
        case IDC_SIZEALL: case IDC_HAND:
            return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
        default:
            return nullptr;
    }
}

int CursorShape(HCURSOR cursor) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)); }

HCURSOR SetCursor(HCURSOR cursor) {
    GuiState& g = Gui();
    const HCURSOR old = g.cursor;
    g.cursor = cursor;
    if (Host* host = CurrentHost()) host->OnCursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() { return Gui().cursor; }

// ---- Keys and input ----

std::int16_t GetKeyState(int virtual_key) {
    const unsigned m = Gui().modifiers;
    bool down = false;
    if (virtual_key == VK_SHIFT) down = (m & kModShift) != 0;
    if (virtual_key == VK_CONTROL) down = (m & kModControl) != 0;
    if (virtual_key == VK_MENU) down = (m & kModAlt) != 0;
    return down ? static_cast<std::int16_t>(-32767 - 1) : 0;
}

LPARAM KeyData(int virtual_key, int repeat, bool key_up, bool was_down) {
    const ScanCode scan = ScanCodeOf(virtual_key);
    std::uint32_t data = static_cast<std::uint32_t>(repeat) & 0xFFFFu;
    data |= static_cast<std::uint32_t>(scan.code & 0xFF) << 16;
    if (scan.extended) data |= 1u << 24;
    if (was_down || key_up) data |= 1u << 30;
    if (key_up) data |= 1u << 31;
    return static_cast<LPARAM>(data);
}

LRESULT DeliverKey(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, unsigned modifiers) {
    Gui().modifiers = modifiers;
    if (const MessageFilter filter = Gui().message_filter) {
        filter(hwnd, message, wparam, lparam);
        return 0;
    }
    return SendMessage(hwnd, message, wparam, lparam);
}

void DeliverMouse(HWND hwnd, UINT message, POINT point, unsigned modifiers, bool left_down) {
    GuiState& g = Gui();
    g.modifiers = modifiers;
    const POINT origin = ClientOriginOnScreen(hwnd);
    g.pointer = POINT{origin.x + point.x, origin.y + point.y};
    WPARAM keys = 0;
    if (left_down) keys |= MK_LBUTTON;
    if ((modifiers & kModShift) != 0) keys |= MK_SHIFT;
    if ((modifiers & kModControl) != 0) keys |= MK_CONTROL;
    HWND target = hwnd;
    if (g.capture != nullptr && g.capture != hwnd && Exists(g.capture)) {
        const POINT from = ClientOriginOnScreen(hwnd);
        const POINT to = ClientOriginOnScreen(g.capture);
        point = POINT{point.x + from.x - to.x, point.y + from.y - to.y};
        target = g.capture;
    }
    if (!Exists(target)) return;
    if (const MessageFilter filter = g.message_filter) {
        filter(target, message, keys, MAKELPARAM(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)));
        return;
    }
    if (g.capture == nullptr && message != WM_LBUTTONUP) {
        SendMessage(target, WM_SETCURSOR, HandleToWParam(target), MAKELPARAM(HTCLIENT, message));
    }
    SendMessage(target, message, keys, MAKELPARAM(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)));
}

bool GetCursorPos(POINT* point) {
    if (point == nullptr) return false;
    *point = Gui().pointer;
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
    if (point == nullptr || !Exists(hwnd)) return false;
    const POINT origin = ClientOriginOnScreen(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

bool MessageBeep(UINT type) {
    if (Host* host = CurrentHost()) host->Beep();
    return true;
}

// ---- System values ----

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON: case SM_CYICON: return 32;
        default: return 0;
    }
}

COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW: return gdi::Rgb(255, 255, 255);
        case COLOR_WINDOWTEXT: return gdi::Rgb(0, 0, 0);
        case COLOR_HIGHLIGHT: return gdi::Rgb(0, 120, 215);
        case COLOR_HIGHLIGHTTEXT: return gdi::Rgb(255, 255, 255);
        case COLOR_BTNFACE: return gdi::Rgb(240, 240, 240);
        default: return gdi::Rgb(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index) {
    static std::mutex mutex;
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = brushes->find(index);
    if (it != brushes->end()) return it->second;
    const HBRUSH brush = gdi::CreateSolidBrush(GetSysColor(index));
    (*brushes)[index] = brush;
    return brush;
}

}  // namespace platform::ui
