#include "platform/ui/headless_host.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gdi/image_surface.h"
#include "platform/runtime/clock.h"
#include "platform/ui/window.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

namespace {

constexpr int kIdleTurns = 1000;

std::int64_t Now() { return runtime::CurrentClock()->Monotonic(); }

// The virtual key of a typed byte, and whether Shift makes it.
std::pair<int, bool> KeyOfByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return {std::toupper(c), false};
    if (c >= 'A' && c <= 'Z') return {c, true};
    if (c >= '0' && c <= '9') return {c, false};
    if (c == ' ') return {VK_SPACE, false};
    if (c == '\b') return {VK_BACK, false};
    if (c == '\r' || c == '\n') return {VK_RETURN, false};
    if (c == '\t') return {VK_TAB, false};
    return {0, false};
}

}  // namespace

void FakeClipboard::Clear() {
    text_.reset();
    bitmap_size_.reset();
}

void FakeClipboard::SetText(const std::string& utf8) { text_ = utf8; }

bool FakeClipboard::GetText(std::string* utf8) {
    if (!text_) return false;
    *utf8 = *text_;
    return true;
}

void FakeClipboard::SetBitmap(const gdi::ImageSurface& pixels) { bitmap_size_ = SIZE{pixels.Width(), pixels.Height()}; }

HeadlessHost::HeadlessHost() {
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    installed_ = InstallHost(this);
}

HeadlessHost::~HeadlessHost() {
    if (!installed_) {
        if (wake_fd_ >= 0) ::close(wake_fd_);
        return;
    }
    // Top-level windows first; their children go with them.
    for (HWND hwnd : internal::AllWindows()) {
        if (IsWindow(hwnd) && GetParent(hwnd) == nullptr) DestroyWindow(hwnd);
    }
    for (HWND hwnd : internal::AllWindows()) DestroyWindow(hwnd);
    internal::Gui() = internal::GuiState{};
    InstallHost(nullptr);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

int HeadlessHost::UpdateCount() const { return PaintMessageCount(); }

std::vector<std::pair<HWND, UINT_PTR>> HeadlessHost::Timers() const {
    std::vector<std::pair<HWND, UINT_PTR>> out;
    for (const auto& [key, timer] : timers_) out.push_back(key);
    return out;
}

void HeadlessHost::OnInvalidated(HWND hwnd) { ++invalidations_; }

void HeadlessHost::StartTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
    timers_[{hwnd, id}] = Timer{elapse_ms, Now() + static_cast<std::int64_t>(elapse_ms) * runtime::kTicksPerMillisecond};
}

void HeadlessHost::StopTimer(HWND hwnd, UINT_PTR id) { timers_.erase({hwnd, id}); }

bool HeadlessHost::FireDueTimers() {
    const std::int64_t now = Now();
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (auto& [key, timer] : timers_) {
        if (timer.due <= now) {
            due.push_back(key);
            // A late timer fires once, as the other platform's timers do, and its next period
            // counts from now.
            timer.due = now + static_cast<std::int64_t>(timer.elapse_ms) * runtime::kTicksPerMillisecond;
        }
    }
    for (const auto& [hwnd, id] : due) TimerElapsed(hwnd, id);
    return !due.empty();
}

int HeadlessHost::MillisecondsToNextTimer() const {
    if (timers_.empty()) return -1;
    std::int64_t next = timers_.begin()->second.due;
    for (const auto& [key, timer] : timers_) next = std::min(next, timer.due);
    const std::int64_t ms = (next - Now() + runtime::kTicksPerMillisecond - 1) / runtime::kTicksPerMillisecond;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 1000));
}

void HeadlessHost::WatchSocket(int fd, bool read, bool write) {
    if (!read && !write) {
        sockets_.erase(fd);
    } else {
        sockets_[fd] = {read, write};
    }
}

void HeadlessHost::WakeUp() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
}

bool HeadlessHost::PollSockets(int wait_ms) {
    std::vector<pollfd> fds;
    fds.push_back(pollfd{wake_fd_, POLLIN, 0});
    for (const auto& [fd, want] : sockets_) {
        short events = 0;
        if (want.first) events |= POLLIN;
        if (want.second) events |= POLLOUT;
        fds.push_back(pollfd{fd, events, 0});
    }
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), wait_ms);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    bool did = false;
    if (fds[0].revents != 0) {
        std::uint64_t value;
        [[maybe_unused]] const ssize_t r = ::read(wake_fd_, &value, sizeof value);
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
        const short r = fds[i].revents;
        if (r == 0) continue;
        const bool error = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        SocketReady(fds[i].fd, (r & POLLIN) != 0 || error, (r & POLLOUT) != 0 || error);
        did = true;
    }
    return did;
}

bool HeadlessHost::Turn(bool may_wait) {
    bool did = DispatchPosted();
    did = FireDueTimers() || did;
    did = PollSockets(0) || did;
    if (!did) did = PaintInvalidWindows();
    if (did) {
        idle_count_ = 0;
        return true;
    }
    if (RunIdleHook(idle_count_++)) return true;
    if (may_wait) {
        // Real time passes here only while waiting for sockets or other threads; timers on a fake
        // clock are looked at again at least every 100 ms.
        int wait = MillisecondsToNextTimer();
        wait = wait < 0 ? 100 : std::min(wait, 100);
        PollSockets(wait);
    }
    return false;
}

void HeadlessHost::RunUntilIdle() {
    for (int i = 0; i < kIdleTurns && Turn(false); ++i) {
    }
}

int HeadlessHost::RunLoop() {
    while (!quit_pending_) Turn(true);
    quit_pending_ = false;
    return exit_code_;
}

bool HeadlessHost::RunLoopUntil(const std::function<bool()>& done) {
    while (true) {
        if (done()) return true;
        if (quit_pending_) return false;
        Turn(true);
    }
}

void HeadlessHost::RequestQuit(int exit_code) {
    quit_pending_ = true;
    exit_code_ = exit_code;
    WakeUp();
}

void HeadlessHost::SetClientSize(HWND hwnd, int width, int height) { ResizedByUser(hwnd, width, height); }

void HeadlessHost::SendKey(UINT message, int virtual_key, unsigned modifiers, int repeat) {
    HWND focus = GetFocus();
    const auto key = static_cast<std::size_t>(virtual_key & 0xFF);
    const bool was_down = keys_down_[key];
    keys_down_[key] = message == WM_KEYDOWN;
    if (focus == nullptr) return;
    DeliverKey(focus, message, static_cast<WPARAM>(virtual_key),
               KeyData(virtual_key, repeat, message == WM_KEYUP, was_down), modifiers);
}

void HeadlessHost::KeyDown(int virtual_key, unsigned modifiers, int repeat) {
    SendKey(WM_KEYDOWN, virtual_key, modifiers, repeat);
}

void HeadlessHost::KeyUp(int virtual_key, unsigned modifiers) { SendKey(WM_KEYUP, virtual_key, modifiers, 1); }

void HeadlessHost::PressKey(int virtual_key, unsigned modifiers) {
    KeyDown(virtual_key, modifiers);
    KeyUp(virtual_key, modifiers);
}

void HeadlessHost::Char(unsigned char c, unsigned modifiers) {
    if (HWND focus = GetFocus()) {
        const auto [vk, shifted] = KeyOfByte(c);
        DeliverKey(focus, WM_CHAR, c, KeyData(vk, 1, false, false), modifiers);
    }
}

void HeadlessHost::TypeText(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const auto [vk, shifted] = KeyOfByte(c);
        const unsigned modifiers = shifted ? static_cast<unsigned>(kModShift) : 0u;
        if (vk != 0) KeyDown(vk, modifiers);
        Char(c, modifiers);
        if (vk != 0) KeyUp(vk, modifiers);
    }
}

namespace {

void Mouse(HWND hwnd, UINT message, POINT point, unsigned modifiers, bool left_down) {
    HWND target = ChildWindowFromPoint(hwnd, point);
    if (target != hwnd && target != nullptr) {
        const POINT from = ClientOriginOnScreen(hwnd);
        const POINT to = ClientOriginOnScreen(target);
        point = POINT{point.x + from.x - to.x, point.y + from.y - to.y};
    } else {
        target = hwnd;
    }
    DeliverMouse(target, message, point, modifiers, left_down);
}

}  // namespace

void HeadlessHost::MouseDown(HWND hwnd, POINT point, unsigned modifiers) {
    Mouse(hwnd, WM_LBUTTONDOWN, point, modifiers, true);
}

void HeadlessHost::MouseMove(HWND hwnd, POINT point, unsigned modifiers) {
    Mouse(hwnd, WM_MOUSEMOVE, point, modifiers, GetCapture() != nullptr);
}

void HeadlessHost::MouseUp(HWND hwnd, POINT point, unsigned modifiers) {
    Mouse(hwnd, WM_LBUTTONUP, point, modifiers, false);
}

void HeadlessHost::Click(HWND hwnd, POINT point, unsigned modifiers) {
    MouseDown(hwnd, point, modifiers);
    MouseUp(hwnd, point, modifiers);
}

void HeadlessHost::Drag(HWND hwnd, POINT from, POINT to, unsigned modifiers, int steps) {
    MouseDown(hwnd, from, modifiers);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        Mouse(hwnd, WM_MOUSEMOVE, p, modifiers, true);
    }
    MouseUp(hwnd, to, modifiers);
}

}  // namespace platform::ui
