#pragma once
// Inside the ui core: the table of windows and classes behind the handles, and the state of the
// GUI thread (focus, capture, caret, cursor, key state). The table is guarded by a lock so that
// PostMessage may check a handle from any thread; a window's record is touched on the GUI thread
// only, and is kept alive by whoever holds it while a message is being handled, so that a
// procedure may destroy its own window.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/span_set.h"
#include "platform/ui/host.h"
#include "platform/ui/window.h"

namespace platform::ui::internal {

struct ClassEntry {
    WNDCLASS info;
    std::vector<LPARAM> class_slots;
    int windows = 0;  // windows of the class that live
    bool system = false;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<ClassEntry> cls;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;
    int id = 0;
    RECT rect;  // in the parent's client coordinates; its size is the client size
    std::vector<LPARAM> slots;
    bool destroying = false;

    // Painting: the back buffer, the device contexts made on it, the invalid area.
    std::unique_ptr<gdi::ImageSurface> back_buffer;
    std::vector<std::unique_ptr<gdi::DeviceContext>> device_contexts;
    gdi::SpanSet invalid;
    bool erase = false;
    bool redraw = true;
    int paints = 0;

    ScrollBarState bars[2];
    void* native = nullptr;
    bool hosted = false;
    // The edit class's state, for windows whose WM_CREATE reached the edit's procedure.
    void* edit_state = nullptr;
};

// The record of a live window; null for a stale or made-up handle.
std::shared_ptr<Window> Find(HWND hwnd);
// Whether a handle names a live window (any thread).
bool Exists(HWND hwnd);
HWND Insert(std::shared_ptr<Window> window);
void Remove(HWND hwnd);
std::vector<HWND> AllWindows();
std::shared_ptr<ClassEntry> FindClass(std::string_view name);
// Registers the system classes once.
void EnsureSystemClasses();

// The state of the GUI thread.
struct GuiState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    CaretState caret;
    HCURSOR cursor = nullptr;
    unsigned modifiers = 0;
    HWND clipboard_owner = nullptr;
    bool clipboard_open = false;
    HBITMAP clipboard_bitmap;
    // Where the host last reported the pointer, in screen coordinates.
    POINT pointer;
    // While set, input and queued messages go to it instead of their windows (event_loop.h).
    std::function<void(HWND, UINT, WPARAM, LPARAM)> message_filter;
};
GuiState& Gui();

// Called as a window goes: forgets it as focus, capture and caret owner, kills its timers.
void ForgetWindowState(HWND hwnd);
void KillWindowTimers(HWND hwnd);

// The back buffer made or resized to the window's client size; the area that came into view (or
// all, when the class repaints on resizing) is invalidated.
void ResizeBackBuffer(Window& window, bool repaint_all);
// Frees the edit state of a window whose WM_DESTROY did not reach the edit's procedure.
void FreeEditState(void* state);
// Notifies the parent of an edit change (WM_COMMAND).
void NotifyParent(HWND hwnd, std::uint16_t code);

}  // namespace platform::ui::internal
