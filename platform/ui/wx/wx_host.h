#pragma once
// The wxWidgets host of the ui core: each core window is a wx child window (a top-level one sits
// in a frame of its own: a decorated one, or for WS_POPUP one without caption, border or taskbar
// entry at the window's own screen rectangle); wx's key, char, mouse, focus, size and scroll
// events become the core's messages; painting goes to the window's back buffer, which the wx
// window shows pixel for pixel (the caret drawn over it); timers, the clipboard and the loop are wx's, and sockets are watched
// as sources of wx's event loop, so their events flow in nested loops and modal dialogs too. An
// edit-class window is a single-line wx text control whose key and char events reach the
// window's procedure first; its text and selection are kept equal to the model's.
//
// It needs a running wx application (wxTheApp) and is made on its thread. wx's headers stay in
// this library's sources.

#include <memory>
#include <string_view>

#include "platform/ui/host.h"

class wxWindow;

namespace platform::ui {

class WxHost : public Host {
public:
    WxHost();
    ~WxHost() override;
    WxHost(const WxHost&) = delete;
    WxHost& operator=(const WxHost&) = delete;

    bool Installed() const;

    // Binds an existing wx window (a program's frame or panel) as a window of a registered class,
    // so that core windows can be made its children and its procedure gets their messages. The
    // binding ends when either side goes.
    HWND AdoptWindow(wxWindow* window, std::string_view class_name, int id);
    // The wx window that shows a core window (the text control's panel for an edit).
    wxWindow* WindowOf(HWND hwnd) const;

    void OnWindowCreated(HWND hwnd) override;
    void OnWindowDestroyed(HWND hwnd) override;
    void OnWindowMoved(HWND hwnd) override;
    void OnInvalidated(HWND hwnd) override;
    void OnPixelsChanged(HWND hwnd, const RECT& area) override;
    void OnScrollBarChanged(HWND hwnd, int bar, bool redraw) override;
    void OnCaretChanged() override;
    void OnFocusChanged(HWND hwnd) override;
    void OnCaptureChanged(HWND hwnd) override;
    void OnCursorChanged(HCURSOR cursor) override;
    void OnEditChanged(HWND hwnd) override;
    void Beep() override;
    void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) override;
    void StopTimer(HWND hwnd, UINT_PTR id) override;
    ClipboardStore& Clipboard() override;
    int RunLoop() override;
    bool RunLoopUntil(const std::function<bool()>& done) override;
    void RequestQuit(int exit_code) override;
    bool RunPending() override;
    void WakeUp() override;
    void WatchSocket(int fd, bool read, bool write) override;

    // Inside the host: after anything it dispatched, nested loops whose condition now holds end.
    void CheckNestedLoops();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Dispatches the events waiting for the GUI thread and returns, so that a long task running on
// that thread inside the loop keeps its windows painted and their buttons heard. A quit request
// stays pending for the loop. Nothing happens outside a running loop or inside another dispatch
// of waiting events.
void DispatchWaitingEvents();

}  // namespace platform::ui
