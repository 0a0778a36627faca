#pragma once
// What shows the windows of the ui core and runs its loop: the host. Two exist: the headless host
// of tests (headless_host.h: windows in memory, injected input, timers on the runtime's clock)
// and the wxWidgets host of the programs (platform/ui/wx). One host is installed at a time; the
// thread that installs it is the GUI thread.
//
// The core tells the host what changed (the On... calls, all on the GUI thread) and asks it for
// timers, the clipboard and the loop; the host feeds input, sizes, timer ticks and socket
// readiness back through the functions at the end of this file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace platform::gdi {
class ImageSurface;
}

namespace platform::ui {

// Where CF_TEXT and CF_BITMAP live: the toolkit's clipboard or a test's. Text crosses in UTF-8
// (the toolkit's form); the core converts from and to code page 1252.
class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;
    virtual void Clear() = 0;
    virtual void SetText(const std::string& utf8) = 0;
    virtual bool GetText(std::string* utf8) = 0;
    virtual bool HasText() = 0;
    // The pixels of a bitmap put on the clipboard; the core keeps the bitmap object itself.
    virtual void SetBitmap(const gdi::ImageSurface& pixels) = 0;
    virtual bool HasBitmap() = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // A window was created (after its WM_CREATE); the host makes what shows it.
    virtual void OnWindowCreated(HWND hwnd) {}
    // A window is about to go (after its WM_DESTROY); its children went before it.
    virtual void OnWindowDestroyed(HWND hwnd) {}
    // The program moved, sized, showed or hid a window.
    virtual void OnWindowMoved(HWND hwnd) {}
    // Part of the window became invalid: a WM_PAINT is due.
    virtual void OnInvalidated(HWND hwnd) {}
    // The back buffer changed in `area` (client coordinates): show it.
    virtual void OnPixelsChanged(HWND hwnd, const RECT& area) {}
    virtual void OnScrollBarChanged(HWND hwnd, int bar, bool redraw) {}
    // The caret was created, moved, shown, hidden or destroyed.
    virtual void OnCaretChanged() {}
    // The program moved the focus or the capture, or set the cursor.
    virtual void OnFocusChanged(HWND hwnd) {}
    virtual void OnCaptureChanged(HWND hwnd) {}
    virtual void OnCursorChanged(HCURSOR cursor) {}
    // An edit-class window's text, selection, font or drawing switch changed.
    virtual void OnEditChanged(HWND hwnd) {}
    virtual void Beep() = 0;

    // Timers: the host calls TimerElapsed on the GUI thread every period until stopped.
    virtual void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) = 0;
    virtual void StopTimer(HWND hwnd, UINT_PTR id) = 0;

    virtual ClipboardStore& Clipboard() = 0;

    // The loop. RunLoop runs until a quit request and answers its exit code; RunLoopUntil runs a
    // nested loop until `done` holds (true) or a quit request comes (false: the request stays
    // pending for the outer loop). Both call DispatchPosted when posted work waits, check
    // `done` after everything they dispatch, and call the idle hook (RunIdleHook) when nothing
    // is waiting.
    virtual int RunLoop() = 0;
    virtual bool RunLoopUntil(const std::function<bool()>& done) = 0;
    virtual void RequestQuit(int exit_code) = 0;
    // Serves what is ready now without waiting (RunPendingWork, event_loop.h); the default runs
    // posted work and paints the invalid windows.
    virtual bool RunPending();
    // Posted work waits (any thread).
    virtual void WakeUp() = 0;

    // Sockets: watch `fd` for reading and writing as asked (neither: stop watching); call
    // SocketReady on the GUI thread when it is ready.
    virtual void WatchSocket(int fd, bool read, bool write) = 0;
};

// Installs a host for the calling thread, which becomes the GUI thread (null: removes it).
// Answers false when another host is installed.
bool InstallHost(Host* host);
Host* CurrentHost();
bool IsGuiThread();

// ---- What a host calls (GUI thread) ----

// Modifier keys as hosts report them with input.
enum KeyModifiers : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4 };

// A keyboard message (WM_KEYDOWN, WM_KEYUP, WM_CHAR) to a window, with the modifier state that
// GetKeyState reports while it is handled.
LRESULT DeliverKey(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, unsigned modifiers);
// The key data of WM_KEYDOWN and WM_KEYUP: the repeat count in bits 0-15, the scan code of the
// key in 16-23, the extended-key flag in 24, the previous state in 30, the transition in 31.
LPARAM KeyData(int virtual_key, int repeat, bool key_up, bool was_down);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP) at a point of `hwnd`'s client
// area: it goes to the capturing window when there is one (the point made relative to it), and
// otherwise to `hwnd` after WM_SETCURSOR. `left_down` tells the button's state for MK_LBUTTON.
void DeliverMouse(HWND hwnd, UINT message, POINT point, unsigned modifiers, bool left_down);
// The user moved the focus to a window (null: away from the core's windows).
void FocusMovedByUser(HWND hwnd);
// The user (or the toolkit's layout) gave a window a new client size.
void ResizedByUser(HWND hwnd, int width, int height);
// Sends WM_PAINT when part of the window is invalid; validates it in any case.
void PaintIfInvalid(HWND hwnd);
// Paints every invalid window; answers whether any was.
bool PaintInvalidWindows();
// The WM_PAINT messages sent so far.
int PaintMessageCount();
// A timer's period passed: WM_TIMER to the window while the timer lives.
void TimerElapsed(HWND hwnd, UINT_PTR id);
// Delivers what was posted before the call (functions and messages, in posting order); answers
// whether anything was.
bool DispatchPosted();
// Calls the idle hook once (count: calls since the last dispatched work); answers whether it
// asks to be called again.
bool RunIdleHook(int count);
// A watched socket is readable or writable (or has an error).
void SocketReady(int fd, bool readable, bool writable);
// The screen position of a window's client origin (the sum of its rectangles' origins).
POINT ClientOriginOnScreen(HWND hwnd);
// The child of `hwnd` at a client point, or `hwnd` itself.
HWND ChildWindowFromPoint(HWND hwnd, POINT point);

// The caret as it stands.
struct CaretState {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT position;
    int hide_count = 0;
    bool Visible() const { return hwnd != nullptr && hide_count == 0; }
};
CaretState CurrentCaret();

struct ScrollBarState {
    int min = 0;
    int max = 0;
    int position = 0;
    bool Shown() const { return max > min; }
};
ScrollBarState ScrollBar(HWND hwnd, int bar);

// Binds a window made by the host (an existing toolkit window) into the table, so that core
// windows can be its children and messages reach its procedure. It has no back buffer.
HWND CreateHostedWindow(std::string_view class_name, std::string_view text, int id, int width, int height,
                        void* native);
// The host's object for a window (what it made in OnWindowCreated, or the hosted one).
void* NativeOf(HWND hwnd);
void SetNativeOf(HWND hwnd, void* native);

}  // namespace platform::ui
