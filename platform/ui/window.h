#pragma once
// The window manager of the ui core: window classes by name, windows with their procedures,
// messages sent and posted, the default procedure, painting into each window's back buffer,
// scroll bars, timers, caret, focus, mouse capture, cursor, key state, beeps and system values.
// It runs on the GUI thread (the thread that installed the host, host.h); SendMessage from
// another thread is carried over to the GUI thread and waits for the answer, and PostMessage,
// PostToGuiThread and CallOnGuiThread (event_loop.h) may be called from any thread.
//
// Handles come from a table: a handle names its window until the window is destroyed, and a
// stale or made-up handle is refused (the call fails or answers 0), never followed.
//
// Windows have no frame: a window's rectangle (in its parent's client coordinates) is its client
// area. Each window paints into a back buffer of its client size (a gdi image surface), which the
// host shows; drawing outside WM_PAINT goes through GetDC.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

namespace platform::gdi {
class ImageSurface;
}

namespace platform::ui {

// ---- Window classes ----

// A window class. Slots are pointer-sized values by index: `class_slots` shared by every window
// of the class, `window_slots` per window; both start at 0.
struct WNDCLASS {
    UINT style = 0;  // CS_ flags; CS_HREDRAW and CS_VREDRAW repaint the whole window on resizing
    WNDPROC lpfnWndProc = nullptr;
    int class_slots = 0;
    int window_slots = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground;  // erases invalid areas before WM_PAINT; the null handle erases nothing
    std::string lpszClassName;
};

// Registers a class; false when the name (compared without regard to case) is taken or the
// class has no procedure or name. The system class "edit" is always registered.
bool RegisterClass(const WNDCLASS& window_class);
// Removes a class that no window uses any more; false otherwise. The system class stays.
bool UnregisterClass(std::string_view class_name);
// The class information of a registered class, as a superclass copies it.
bool GetClassInfo(HINSTANCE instance, std::string_view class_name, WNDCLASS* out);

// Calls a window procedure (the superclassed one, for instance) with a message.
LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// WM_CREATE's record (lParam points to it). A class's procedure may change `style` before it
// hands WM_CREATE on; the window's style is what SetWindowStyle last set.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    int id = 0;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// ---- Windows ----

// Creates a window of a class: the window text (code page 1252), style, position and size in the
// parent's client coordinates, parent, and id. Sends WM_CREATE (answering -1 fails the creation:
// the window is destroyed and the null handle answered), then WM_SIZE with the size.
HWND CreateWindowEx(DWORD ex_style, std::string_view class_name, std::string_view text, DWORD style, int x,
                    int y, int width, int height, HWND parent, int id, HINSTANCE instance, void* params);
HWND CreateWindow(std::string_view class_name, std::string_view text, DWORD style, int x, int y, int width,
                  int height, HWND parent, int id, HINSTANCE instance = nullptr, void* params = nullptr);
// Sends WM_DESTROY to the window, then to its children, and frees them all: their handles are
// refused from then on. False for a handle that names no window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// Calls the window's procedure at once and answers its result; 0 for a refused handle. A
// procedure may send further messages from inside (re-entrant).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
// Queues the message for the window; it is delivered by the GUI thread's loop, in the order of
// posting, while the window lives. Any thread; false for a refused handle.
bool PostMessage(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
// The default procedure: WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH keep the window text;
// WM_SETCURSOR with HTCLIENT sets the class cursor (answering 1 when there is one); WM_PAINT
// validates the window; WM_SETREDRAW switches the window's drawing on or off. Every other
// message answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
DWORD GetWindowStyle(HWND hwnd);
DWORD SetWindowStyle(HWND hwnd, DWORD style);
std::string GetClassName(HWND hwnd);
// The window text through WM_GETTEXT, and WM_SETTEXT.
std::string GetWindowText(HWND hwnd);
bool SetWindowText(HWND hwnd, std::string_view text);

// Slots by index: answer the previous value; 0 (and nothing changed) for an index out of range.
LPARAM GetWindowSlot(HWND hwnd, int index);
LPARAM SetWindowSlot(HWND hwnd, int index, LPARAM value);
LPARAM GetClassSlot(HWND hwnd, int index);
LPARAM SetClassSlot(HWND hwnd, int index, LPARAM value);

// The client rectangle: (0, 0) to the client size.
bool GetClientRect(HWND hwnd, RECT* rect);
// The window's rectangle in its parent's client coordinates.
bool GetWindowRect(HWND hwnd, RECT* rect);
// Moves and sizes a window; a new size sends WM_SIZE (and repaints all with CS_HREDRAW or
// CS_VREDRAW, else only what came into view).
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);

// ---- Painting ----

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;  // the background is still to be erased (the class has no brush)
    RECT rcPaint;
};

// Adds a rectangle (null: the whole client area) to the window's invalid area; `erase` has the
// class background brush fill it before the next WM_PAINT.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
// The bounds of the invalid area; false when nothing is invalid.
bool GetUpdateRect(HWND hwnd, RECT* rect);
// Sends WM_PAINT at once when part of the window is invalid (and its drawing is on).
bool UpdateWindow(HWND hwnd);
// For WM_PAINT: a device context on the back buffer clipped to the invalid area, which is
// erased (when asked) and validated. EndPaint ends it and has the host show what was drawn.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context on the window's back buffer, for measuring or drawing outside WM_PAINT
// (the null window: a screen context for measuring); ReleaseDC ends it.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// Moves the pixels of a rectangle of the window (null: the client area), clipped to `clip`
// (null: the client area), by dx and dy; the strip that the move uncovers is invalidated (with
// erase), and invalid parts of the rectangle move along.
bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip);
// The back buffer of a window (null for a window without one): what the host shows.
const gdi::ImageSurface* WindowBackBuffer(HWND hwnd);

// ---- Scroll bars (SB_HORZ, SB_VERT) ----

// Ranges are inclusive; a new range clamps the position into it. `redraw` has the host show the
// bar at once. A range whose ends are equal hides the bar.
bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int* min, int* max);
// Answers the previous position; the new one is clamped into the range.
int SetScrollPos(HWND hwnd, int bar, int position, bool redraw);
int GetScrollPos(HWND hwnd, int bar);

// ---- Timers ----

// Starts (or restarts) timer `id` of the window: WM_TIMER (wParam the id) every `elapse_ms`.
// Answers the id, or 0 for a refused window or an id of 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms);
bool KillTimer(HWND hwnd, UINT_PTR id);

// ---- Caret (one for the GUI thread) ----

// A new caret of the window, hidden (one hide); it replaces the caret that was there.
bool CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
bool DestroyCaret();
bool SetCaretPos(int x, int y);
bool GetCaretPos(POINT* point);
// Each HideCaret must be matched by a ShowCaret before the caret shows; ShowCaret on a shown
// caret fails. The window must be the caret's (null: whichever window has it).
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);

// ---- Focus, capture, cursor, keys ----

// Gives the keyboard focus to a window (null: to none); the window that loses it gets
// WM_KILLFOCUS (wParam the new one), then the new one WM_SETFOCUS (wParam the old one).
// Answers the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Mouse messages go to the capturing window wherever the pointer is. The window that loses the
// capture gets WM_CAPTURECHANGED (lParam the new one).
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
// Stock cursors by IDC_ number (the instance must be null); the null handle for another number.
HCURSOR LoadCursor(HINSTANCE instance, int id);
// The IDC_ number of a stock cursor; 0 for none.
int CursorShape(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Where the pointer was at the last mouse input the host reported, in screen coordinates, and a
// screen point made relative to a window's client area.
bool GetCursorPos(POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
// The state of VK_SHIFT, VK_CONTROL or VK_MENU as of the input message being handled: negative
// (high bit set) while down.
std::int16_t GetKeyState(int virtual_key);
bool MessageBeep(UINT type);

// ---- System values ----

// SM_CXICON and SM_CYICON: 32; 0 for others.
int GetSystemMetrics(int index);
// COLOR_WINDOW is white, COLOR_WINDOWTEXT black; the system's colours are fixed so that a
// window paints the same under every host.
COLORREF GetSysColor(int index);
// A solid brush of a system colour, kept for the life of the process.
HBRUSH GetSysColorBrush(int index);

}  // namespace platform::ui
