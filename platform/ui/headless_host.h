#pragma once
// The headless host: windows live in memory with the client sizes a test gives them, input is
// injected (typed text, keys with modifiers, clicks and drags at points), timers run on the
// runtime's clock in force (a test's fake clock moves them), painting goes into each window's
// back buffer, the clipboard is a fake of its own, and beeps, invalidations and updates are
// counted. Sockets are polled by the loop. It installs itself for the thread that makes it and
// destroys the windows that remain when it goes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/host.h"

namespace platform::ui {

class FakeClipboard : public ClipboardStore {
public:
    void Clear() override;
    void SetText(const std::string& utf8) override;
    bool GetText(std::string* utf8) override;
    bool HasText() override { return text_.has_value(); }
    void SetBitmap(const gdi::ImageSurface& pixels) override;
    bool HasBitmap() override { return bitmap_size_.has_value(); }

    // What the toolkit would hold: the text in UTF-8, the bitmap's size.
    const std::optional<std::string>& Utf8Text() const { return text_; }
    std::optional<SIZE> BitmapSize() const { return bitmap_size_; }

private:
    std::optional<std::string> text_;
    std::optional<SIZE> bitmap_size_;
};

class HeadlessHost : public Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // False when another host was installed already (this one is then unusable).
    bool Installed() const { return installed_; }

    // Runs the loop until nothing is ready: posted work, due timers, ready sockets, invalid
    // windows, and the idle hook while it asks for more (a bounded number of turns).
    void RunUntilIdle();

    // The user resizes a window.
    void SetClientSize(HWND hwnd, int width, int height);

    // Keyboard input to the focus window. TypeText sends, for each byte, WM_KEYDOWN, WM_CHAR and
    // WM_KEYUP (capitals with Shift down); "\b" is Backspace.
    void TypeText(std::string_view text);
    void KeyDown(int virtual_key, unsigned modifiers = 0, int repeat = 1);
    void KeyUp(int virtual_key, unsigned modifiers = 0);
    // Key down and up.
    void PressKey(int virtual_key, unsigned modifiers = 0);
    void Char(unsigned char c, unsigned modifiers = 0);

    // Mouse input at a client point of a window (or of its child under the point).
    void MouseDown(HWND hwnd, POINT point, unsigned modifiers = 0);
    void MouseMove(HWND hwnd, POINT point, unsigned modifiers = 0);
    void MouseUp(HWND hwnd, POINT point, unsigned modifiers = 0);
    void Click(HWND hwnd, POINT point, unsigned modifiers = 0);
    // Down at `from`, moves in `steps` steps to `to`, up there.
    void Drag(HWND hwnd, POINT from, POINT to, unsigned modifiers = 0, int steps = 4);

    FakeClipboard& Fake() { return clipboard_; }

    // Counters.
    int BeepCount() const { return beeps_; }
    int InvalidationCount() const { return invalidations_; }
    // WM_PAINT messages sent.
    int UpdateCount() const;
    HCURSOR ShownCursor() const { return cursor_; }
    // The timers running, as (window, id) pairs.
    std::vector<std::pair<HWND, UINT_PTR>> Timers() const;

    // Host.
    void OnInvalidated(HWND hwnd) override;
    void OnCursorChanged(HCURSOR cursor) override { cursor_ = cursor; }
    void Beep() override { ++beeps_; }
    void StartTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) override;
    void StopTimer(HWND hwnd, UINT_PTR id) override;
    ClipboardStore& Clipboard() override { return clipboard_; }
    int RunLoop() override;
    bool RunLoopUntil(const std::function<bool()>& done) override;
    void RequestQuit(int exit_code) override;
    bool RunPending() override { return Turn(false); }
    void WakeUp() override;
    void WatchSocket(int fd, bool read, bool write) override;

private:
    // One turn: posted work, due timers, ready sockets (waiting up to `wait_ms` for them or for a
    // wake-up when nothing else was ready), paints, the idle hook. Answers whether it did work.
    bool Turn(bool may_wait);
    bool FireDueTimers();
    bool PollSockets(int wait_ms);
    int MillisecondsToNextTimer() const;
    void InputModifiers(unsigned modifiers);
    void SendKey(UINT message, int virtual_key, unsigned modifiers, int repeat);

    struct Timer {
        UINT elapse_ms;
        std::int64_t due;  // on the clock in force
    };
    bool installed_ = false;
    FakeClipboard clipboard_;
    int beeps_ = 0;
    int invalidations_ = 0;
    HCURSOR cursor_ = nullptr;
    std::map<std::pair<HWND, UINT_PTR>, Timer> timers_;
    std::map<int, std::pair<bool, bool>> sockets_;
    int wake_fd_ = -1;
    bool quit_pending_ = false;
    int exit_code_ = 0;
    int idle_count_ = 0;
    bool keys_down_[256] = {};
};

}  // namespace platform::ui
