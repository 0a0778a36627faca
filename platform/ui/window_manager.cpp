// Windows: creation, destruction, messages, the default procedure and the window's properties.

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ui/event_loop.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

void SendDestroyMessages(HWND hwnd) {
    const auto w = Find(hwnd);
    if (!w || w->destroying) return;
    w->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    const std::vector<HWND> children = w->children;
    for (HWND child : children) SendDestroyMessages(child);
}

void FreeWindow(HWND hwnd) {
    const auto w = Find(hwnd);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) FreeWindow(child);
    ForgetWindowState(hwnd);
    KillWindowTimers(hwnd);
    if (Host* host = CurrentHost()) host->OnWindowDestroyed(hwnd);
    w->device_contexts.clear();
    w->back_buffer.reset();
    if (w->edit_state != nullptr) FreeEditState(std::exchange(w->edit_state, nullptr));
    if (const auto parent = Find(w->parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    }
    --w->cls->windows;
    Remove(hwnd);
}

HWND MakeWindow(std::shared_ptr<ClassEntry> cls, DWORD ex_style, std::string_view text, DWORD style, int x, int y,
                int width, int height, HWND parent, int id, bool hosted, void* native) {
    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    w->text = std::string(text);
    w->style = style;
    w->ex_style = ex_style;
    w->parent = parent;
    w->id = id;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->slots.assign(static_cast<std::size_t>(cls->info.window_slots), 0);
    w->hosted = hosted;
    w->native = native;
    const HWND hwnd = Insert(w);
    if (hwnd == nullptr) return nullptr;
    ++cls->windows;
    if (const auto p = Find(parent)) p->children.push_back(hwnd);
    if (!hosted) ResizeBackBuffer(*w, true);
    return hwnd;
}

}  // namespace

HWND CreateWindowEx(DWORD ex_style, std::string_view class_name, std::string_view text, DWORD style, int x, int y,
                    int width, int height, HWND parent, int id, HINSTANCE instance, void* params) {
    Host* host = CurrentHost();
    if (host == nullptr || !IsGuiThread()) return nullptr;
    const auto cls = FindClass(class_name);
    if (!cls) return nullptr;
    if (parent != nullptr && !Exists(parent)) return nullptr;
    const HWND hwnd = MakeWindow(cls, ex_style, text, style, x, y, width, height, parent, id, false, nullptr);
    if (hwnd == nullptr) return nullptr;

    const std::string name(text);
    const std::string class_text(class_name);
    CREATESTRUCT cs;
    cs.lpCreateParams = params;
    cs.hInstance = instance;
    cs.id = id;
    cs.hwndParent = parent;
    cs.cx = std::max(width, 0);
    cs.cy = std::max(height, 0);
    cs.x = x;
    cs.y = y;
    cs.style = style;
    cs.lpszName = name.c_str();
    cs.lpszClass = class_text.c_str();
    cs.dwExStyle = ex_style;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !Exists(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    host->OnWindowCreated(hwnd);
    if (!Exists(hwnd)) return nullptr;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<std::uint32_t>(cs.cx), static_cast<std::uint32_t>(cs.cy)));
    return Exists(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(std::string_view class_name, std::string_view text, DWORD style, int x, int y, int width,
                  int height, HWND parent, int id, HINSTANCE instance, void* params) {
    return CreateWindowEx(0, class_name, text, style, x, y, width, height, parent, id, instance, params);
}

HWND CreateHostedWindow(std::string_view class_name, std::string_view text, int id, int width, int height,
                        void* native) {
    if (CurrentHost() == nullptr || !IsGuiThread()) return nullptr;
    const auto cls = FindClass(class_name);
    if (!cls) return nullptr;
    return MakeWindow(cls, 0, text, WS_VISIBLE, 0, 0, width, height, nullptr, id, true, native);
}

bool DestroyWindow(HWND hwnd) {
    if (!IsGuiThread()) return false;
    const auto w = Find(hwnd);
    if (!w || w->destroying) return false;
    SendDestroyMessages(hwnd);
    FreeWindow(hwnd);
    return true;
}

bool IsWindow(HWND hwnd) { return Exists(hwnd); }

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!IsGuiThread()) {
        if (!Exists(hwnd)) return 0;
        LRESULT result = 0;
        CallOnGuiThread([&] { result = SendMessage(hwnd, message, wparam, lparam); });
        return result;
    }
    const auto w = Find(hwnd);
    if (!w || w->proc == nullptr) return 0;
    const WNDPROC procedure = w->proc;
    return procedure(hwnd, message, wparam, lparam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto w = Find(hwnd);
    if (!w) return 0;
    switch (message) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lparam);
            w->text = text != nullptr ? text : "";
            return 1;
        }
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(lparam);
            if (buffer == nullptr || wparam == 0) return 0;
            const std::size_t n = std::min<std::size_t>(w->text.size(), wparam - 1);
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETCURSOR:
            if (LOWORD(static_cast<std::uintptr_t>(lparam)) == HTCLIENT && w->cls->info.hCursor != nullptr) {
                SetCursor(w->cls->info.hCursor);
                return 1;
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        case WM_SETREDRAW:
            w->redraw = wparam != 0;
            return 0;
        default:
            return 0;
    }
}

HWND GetParent(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->parent : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
    const auto w = Find(parent);
    if (!w) return nullptr;
    for (HWND child : w->children) {
        if (const auto c = Find(child); c && c->id == id) return child;
    }
    return nullptr;
}

DWORD GetWindowStyle(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->style : 0;
}

DWORD SetWindowStyle(HWND hwnd, DWORD style) {
    const auto w = Find(hwnd);
    return w ? std::exchange(w->style, style) : 0;
}

std::string GetClassName(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->cls->info.lpszClassName : std::string();
}

std::string GetWindowText(HWND hwnd) {
    const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessage(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

bool SetWindowText(HWND hwnd, std::string_view text) {
    if (!Exists(hwnd)) return false;
    const std::string copy(text);
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    const auto w = Find(hwnd);
    if (!w || rect == nullptr) return false;
    *rect = RECT{0, 0, w->rect.Width(), w->rect.Height()};
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    const auto w = Find(hwnd);
    if (!w || rect == nullptr) return false;
    *rect = w->rect;
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    const auto w = Find(hwnd);
    if (!w || !IsGuiThread()) return false;
    const RECT old = w->rect;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (Host* host = CurrentHost()) host->OnWindowMoved(hwnd);
    if (old.Width() != w->rect.Width() || old.Height() != w->rect.Height()) {
        ResizedByUser(hwnd, w->rect.Width(), w->rect.Height());
    }
    if (repaint) InvalidateRect(hwnd, nullptr, true);
    return true;
}

void ResizedByUser(HWND hwnd, int width, int height) {
    const auto w = Find(hwnd);
    if (!w) return;
    w->rect.right = w->rect.left + std::max(width, 0);
    w->rect.bottom = w->rect.top + std::max(height, 0);
    if (!w->hosted) ResizeBackBuffer(*w, (w->cls->info.style & (CS_HREDRAW | CS_VREDRAW)) != 0);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<std::uint32_t>(w->rect.Width()), static_cast<std::uint32_t>(w->rect.Height())));
}

bool ShowWindow(HWND hwnd, int command) {
    const auto w = Find(hwnd);
    if (!w) return false;
    const bool was_visible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        w->style &= ~WS_VISIBLE;
    } else {
        w->style |= WS_VISIBLE;
    }
    if (Host* host = CurrentHost()) host->OnWindowMoved(hwnd);
    return was_visible;
}

bool IsWindowVisible(HWND hwnd) {
    const auto w = Find(hwnd);
    return w && (w->style & WS_VISIBLE) != 0;
}

POINT ClientOriginOnScreen(HWND hwnd) {
    POINT p;
    for (auto w = Find(hwnd); w; w = Find(w->parent)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

HWND ChildWindowFromPoint(HWND hwnd, POINT point) {
    const auto w = Find(hwnd);
    if (!w) return nullptr;
    // The last child created lies on top.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const auto c = Find(*it);
        if (c && (c->style & WS_VISIBLE) != 0 && point.x >= c->rect.left && point.x < c->rect.right &&
            point.y >= c->rect.top && point.y < c->rect.bottom) {
            return ChildWindowFromPoint(*it, POINT{point.x - c->rect.left, point.y - c->rect.top});
        }
    }
    return hwnd;
}

void* NativeOf(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? w->native : nullptr;
}

void SetNativeOf(HWND hwnd, void* native) {
    if (const auto w = Find(hwnd)) w->native = native;
}

void internal::NotifyParent(HWND hwnd, std::uint16_t code) {
    const auto w = Find(hwnd);
    if (!w || w->parent == nullptr) return;
    SendMessage(w->parent, WM_COMMAND, MAKELONG(static_cast<std::uint32_t>(w->id), code), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace platform::ui
