#include "platform/ui/wx/wx_host.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/gdi/image_surface.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_windows.h"

namespace platform::ui {

namespace {

wxDEFINE_EVENT(kWakeEvent, wxThreadEvent);

// A window the program made and bound into the core. The binding ends with the wx window; as a
// wx event handler it is unbound from the window when it goes itself (with its core window or
// the host), so that a wx window destroyed later calls nothing that is gone.
class AdoptedWindow : public wxEvtHandler, public NativeWindow {
public:
    explicit AdoptedWindow(wxWindow* window) : window_(window) {}
    wxWindow* Window() override { return window_; }
    void Detach() override {}
    void Bound(HWND hwnd) {
        hwnd_ = hwnd;
        window_->Bind(wxEVT_DESTROY, &AdoptedWindow::OnDestroy, this);
    }

private:
    void OnDestroy(wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != window_) return;
        // Destroying the core window deletes this object: nothing of it is used after.
        const HWND hwnd = hwnd_;
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }

    wxWindow* window_;
    HWND hwnd_ = nullptr;
};

NativeWindow* NativeFor(HWND hwnd) { return static_cast<NativeWindow*>(NativeOf(hwnd)); }

class WxClipboard : public ClipboardStore {
public:
    void Clear() override {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
    }
    void SetText(const std::string& utf8) override {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->AddData(new wxTextDataObject(wxString::FromUTF8(utf8)));
            wxTheClipboard->Close();
        }
    }
    bool GetText(std::string* utf8) override {
        bool got = false;
        if (wxTheClipboard->Open()) {
            if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
                wxTextDataObject data;
                if (wxTheClipboard->GetData(data)) {
                    *utf8 = data.GetText().ToStdString(wxConvUTF8);
                    got = true;
                }
            }
            wxTheClipboard->Close();
        }
        return got;
    }
    bool HasText() override { return Supports(wxDF_UNICODETEXT) || Supports(wxDF_TEXT); }
    void SetBitmap(const gdi::ImageSurface& pixels) override {
        RECT area{0, 0, pixels.Width(), pixels.Height()};
        std::vector<std::uint8_t> rgb = pixels.CopyRgb(&area);
        if (area.IsEmpty()) return;
        auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
        std::memcpy(data, rgb.data(), rgb.size());
        const wxImage image(area.Width(), area.Height(), data);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->AddData(new wxBitmapDataObject(wxBitmap(image)));
            wxTheClipboard->Close();
        }
    }
    bool HasBitmap() override { return Supports(wxDF_BITMAP); }

private:
    static bool Supports(wxDataFormat format) {
        bool yes = false;
        if (wxTheClipboard->Open()) {
            yes = wxTheClipboard->IsSupported(format);
            wxTheClipboard->Close();
        }
        return yes;
    }
};

class CoreTimer : public wxTimer {
public:
    CoreTimer(WxHost* host, HWND hwnd, UINT_PTR id) : host_(host), hwnd_(hwnd), id_(id) {}
    void Notify() override {
        TimerElapsed(hwnd_, id_);
        host_->CheckNestedLoops();
    }

private:
    WxHost* host_;
    HWND hwnd_;
    UINT_PTR id_;
};

class SocketHandler : public wxEventLoopSourceHandler {
public:
    SocketHandler(WxHost* host, int fd) : host_(host), fd_(fd) {}
    void OnReadWaiting() override { Ready(true, false); }
    void OnWriteWaiting() override { Ready(false, true); }
    void OnExceptionWaiting() override { Ready(true, true); }
    bool want_read = false;
    bool want_write = false;

private:
    void Ready(bool readable, bool writable) {
        if ((readable && want_read) || (writable && want_write)) {
            SocketReady(fd_, readable, writable);
            host_->CheckNestedLoops();
        }
    }
    WxHost* host_;
    int fd_;
};

struct NestedLoop {
    wxGUIEventLoop* loop;
    const std::function<bool()>* done;
};

}  // namespace

struct WxHost::Impl : public wxEvtHandler {
    explicit Impl(WxHost* owner) : host(owner), check_timer(this) {
        Bind(kWakeEvent, &Impl::OnWake, this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { host->CheckNestedLoops(); });
        if (wxTheApp != nullptr) wxTheApp->Bind(wxEVT_IDLE, &Impl::OnIdle, this);
    }
    ~Impl() override {
        if (wxTheApp != nullptr) wxTheApp->Unbind(wxEVT_IDLE, &Impl::OnIdle, this);
        for (auto& [fd, source] : sources) delete source.first;
    }

    void OnWake(wxThreadEvent&) {
        wake_pending = false;
        retired.clear();
        if (DispatchPosted()) idle_count = 0;
        host->CheckNestedLoops();
    }

    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (RunIdleHook(idle_count++)) event.RequestMore();
        host->CheckNestedLoops();
    }

    // A socket's source is replaced at once, even from inside its own callback: a source left
    // watching a socket that stays writable would fire without end and starve the loop's idle
    // time and posted events. Only its handler must outlive the callback (wx goes on using it
    // there), so a handler no longer wanted is deleted later.
    void ApplySocketWatch(int fd) {
        auto it = sources.find(fd);
        if (it == sources.end()) return;
        SocketHandler* handler = it->second.second.get();
        delete it->second.first;
        it->second.first = nullptr;
        int flags = 0;
        if (handler->want_read) flags |= wxEVENT_SOURCE_INPUT;
        if (handler->want_write) flags |= wxEVENT_SOURCE_OUTPUT;
        if (flags == 0) {
            retired.push_back(std::move(it->second.second));
            sources.erase(it);
            Wake();
            return;
        }
        it->second.first = wxEventLoopBase::AddSourceForFD(fd, handler, flags | wxEVENT_SOURCE_EXCEPTION);
    }

    void Wake() {
        if (!wake_pending.exchange(true)) QueueEvent(new wxThreadEvent(kWakeEvent));
    }

    WxHost* host;
    WxClipboard clipboard;
    std::map<std::pair<HWND, UINT_PTR>, std::unique_ptr<CoreTimer>> timers;
    std::map<int, std::pair<wxEventLoopSource*, std::unique_ptr<SocketHandler>>> sources;
    std::vector<std::unique_ptr<SocketHandler>> retired;
    std::atomic<bool> wake_pending{false};
    std::vector<NestedLoop> loops;
    wxTimer check_timer;
    bool quit_pending = false;
    int exit_code = 0;
    int idle_count = 0;
    bool installed = false;
    CaretState last_caret;
    wxWindow* last_mouse_window = nullptr;
    std::map<HWND, std::unique_ptr<AdoptedWindow>> adopted;
    std::set<HWND> frames;  // top-level core windows, each in a frame of its own
};

WxHost::WxHost() : impl_(std::make_unique<Impl>(this)) { impl_->installed = InstallHost(this); }

WxHost::~WxHost() {
    if (!impl_->installed) return;
    for (HWND hwnd : std::vector<HWND>(impl_->frames.begin(), impl_->frames.end())) DestroyWindow(hwnd);
    std::vector<HWND> adopted;
    for (const auto& entry : impl_->adopted) adopted.push_back(entry.first);
    for (HWND hwnd : adopted) DestroyWindow(hwnd);
    InstallHost(nullptr);
}

bool WxHost::Installed() const { return impl_->installed; }

HWND WxHost::AdoptWindow(wxWindow* window, std::string_view class_name, int id) {
    const wxSize size = window->GetClientSize();
    auto adopted = std::make_unique<AdoptedWindow>(window);
    HWND hwnd = CreateHostedWindow(class_name, "", id, size.x, size.y, static_cast<NativeWindow*>(adopted.get()));
    if (hwnd == nullptr) return nullptr;
    adopted->Bound(hwnd);
    impl_->adopted[hwnd] = std::move(adopted);
    return hwnd;
}

wxWindow* WxHost::WindowOf(HWND hwnd) const {
    NativeWindow* native = NativeFor(hwnd);
    return native != nullptr ? native->Window() : nullptr;
}

void WxHost::OnWindowCreated(HWND hwnd) {
    if (NativeOf(hwnd) != nullptr) return;  // bound by AdoptWindow
    RECT r;
    GetWindowRect(hwnd, &r);
    const DWORD style = GetWindowStyle(hwnd);
    wxWindow* parent = WindowOf(GetParent(hwnd));
    wxRect rect(r.left, r.top, r.Width(), r.Height());
    wxFrame* frame = nullptr;
    if (parent == nullptr) {
        if ((style & WS_POPUP) != 0) {
            // A popup has no decoration and no taskbar entry and sits where its rectangle says.
            frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(GetWindowText(hwnd)), rect.GetPosition(),
                                rect.GetSize(), wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxRESIZE_BORDER);
        } else {
            frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(GetWindowText(hwnd)));
        }
        parent = frame;
        rect.SetPosition(wxPoint(0, 0));
        impl_->frames.insert(hwnd);
    }
    NativeWindow* native;
    if (EditModelOf(hwnd) != nullptr) {
        native = new EditWindow(this, hwnd, parent, rect, (style & WS_VSCROLL) != 0);
    } else {
        long wx_style = 0;
        if ((style & WS_HSCROLL) != 0) wx_style |= wxHSCROLL | wxALWAYS_SHOW_SB;
        if ((style & WS_VSCROLL) != 0) wx_style |= wxVSCROLL | wxALWAYS_SHOW_SB;
        native = new CoreWindow(this, hwnd, parent, rect, wx_style);
    }
    SetNativeOf(hwnd, native);
    if (frame != nullptr) {
        frame->SetClientSize(rect.GetSize());
        frame->Show((style & WS_VISIBLE) != 0);
    } else {
        native->Window()->Show((style & WS_VISIBLE) != 0);
    }
    if (auto* core = dynamic_cast<CoreWindow*>(native)) {
        core->ShowScrollBar(SB_HORZ);
        core->ShowScrollBar(SB_VERT);
    }
}

void WxHost::OnWindowDestroyed(HWND hwnd) {
    if (impl_->adopted.count(hwnd) != 0) {
        impl_->adopted.erase(hwnd);
        return;
    }
    NativeWindow* native = NativeFor(hwnd);
    for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
        it = it->first.first == hwnd ? impl_->timers.erase(it) : std::next(it);
    }
    if (native == nullptr) return;
    SetNativeOf(hwnd, nullptr);
    native->Detach();
    wxWindow* window = native->Window();
    if (impl_->last_mouse_window == window) impl_->last_mouse_window = nullptr;
    if (impl_->frames.erase(hwnd) != 0) {
        wxWindow* frame = window->GetParent();
        window->Destroy();
        if (frame != nullptr) frame->Destroy();
    } else {
        window->Destroy();
    }
}

void WxHost::OnWindowMoved(HWND hwnd) {
    wxWindow* window = WindowOf(hwnd);
    if (window == nullptr || impl_->adopted.count(hwnd) != 0) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    const bool visible = IsWindowVisible(hwnd);
    if (impl_->frames.count(hwnd) != 0) {
        if ((GetWindowStyle(hwnd) & WS_POPUP) != 0) window->GetParent()->Move(r.left, r.top);
        window->GetParent()->SetClientSize(r.Width(), r.Height());
        window->SetSize(0, 0, r.Width(), r.Height());
        window->GetParent()->Show(visible);
    } else {
        window->SetSize(r.left, r.top, r.Width(), r.Height());
        window->Show(visible);
    }
}

void WxHost::OnInvalidated(HWND hwnd) {
    if (wxWindow* window = WindowOf(hwnd)) window->Refresh(false);
}

void WxHost::OnPixelsChanged(HWND hwnd, const RECT& area) {
    auto* core = dynamic_cast<CoreWindow*>(NativeFor(hwnd));
    if (core != nullptr && !core->Painting()) core->RefreshRect(wxRect(area.left, area.top, area.Width(), area.Height()), false);
}

void WxHost::OnScrollBarChanged(HWND hwnd, int bar, bool redraw) {
    if (auto* core = dynamic_cast<CoreWindow*>(NativeFor(hwnd))) core->ShowScrollBar(bar);
}

void WxHost::OnCaretChanged() {
    const CaretState now = CurrentCaret();
    const CaretState* both[] = {&impl_->last_caret, &now};
    for (const CaretState* c : both) {
        if (auto* core = dynamic_cast<CoreWindow*>(NativeFor(c->hwnd))) {
            core->RefreshRect(wxRect(c->position.x, c->position.y, c->width, c->height), false);
        }
    }
    impl_->last_caret = now;
}

void WxHost::OnFocusChanged(HWND hwnd) {
    wxWindow* window = WindowOf(hwnd);
    if (auto* edit = dynamic_cast<EditWindow*>(NativeFor(hwnd))) window = edit->Text();
    if (window != nullptr && wxWindow::FindFocus() != window) window->SetFocus();
}

void WxHost::OnCaptureChanged(HWND hwnd) {
    wxWindow* window = WindowOf(hwnd);
    wxWindow* holder = wxWindow::GetCapture();
    if (holder != nullptr && holder != window && IsCoreNative(holder)) holder->ReleaseMouse();
    if (window != nullptr && !window->HasCapture()) window->CaptureMouse();
}

void WxHost::OnCursorChanged(HCURSOR cursor) {
    wxWindow* window = impl_->last_mouse_window;
    if (window == nullptr) return;
    const wxStockCursor stock = StockCursorOf(CursorShape(cursor));
    window->SetCursor(stock == wxCURSOR_NONE ? wxNullCursor : wxCursor(stock));
}

void WxHost::OnEditChanged(HWND hwnd) {
    if (auto* edit = dynamic_cast<EditWindow*>(NativeFor(hwnd))) edit->SyncFromModel();
}

void WxHost::Beep() { wxBell(); }

void WxHost::StartTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
    auto& timer = impl_->timers[{hwnd, id}];
    timer = std::make_unique<CoreTimer>(this, hwnd, id);
    timer->Start(static_cast<int>(elapse_ms));
}

void WxHost::StopTimer(HWND hwnd, UINT_PTR id) { impl_->timers.erase({hwnd, id}); }

ClipboardStore& WxHost::Clipboard() { return impl_->clipboard; }

int WxHost::RunLoop() {
    const std::function<bool()> never = [] { return false; };
    RunLoopUntil(never);
    impl_->quit_pending = false;
    return impl_->exit_code;
}

bool WxHost::RunLoopUntil(const std::function<bool()>& done) {
    if (done()) return true;
    if (impl_->quit_pending) return false;
    wxGUIEventLoop loop;
    impl_->loops.push_back(NestedLoop{&loop, &done});
    // A slow check as well, for conditions that change outside the host's own dispatching.
    if (!impl_->check_timer.IsRunning()) impl_->check_timer.Start(50);
    loop.Run();
    impl_->loops.pop_back();
    if (impl_->loops.empty()) impl_->check_timer.Stop();
    return !impl_->quit_pending && done();
}

void WxHost::CheckNestedLoops() {
    if (impl_->loops.empty()) return;
    const NestedLoop& top = impl_->loops.back();
    if (wxEventLoopBase::GetActive() != top.loop || !top.loop->IsRunning()) return;
    if (impl_->quit_pending || (*top.done)()) top.loop->ScheduleExit();
}

void WxHost::RequestQuit(int exit_code) {
    impl_->quit_pending = true;
    impl_->exit_code = exit_code;
    WakeUp();
}

bool WxHost::RunPending() {
    // The toolkit's own pending events first (the user's input among them), then the core's.
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
    return Host::RunPending();
}

void WxHost::WakeUp() { impl_->Wake(); }

void WxHost::WatchSocket(int fd, bool read, bool write) {
    auto it = impl_->sources.find(fd);
    if (it == impl_->sources.end()) {
        if (!read && !write) return;
        it = impl_->sources.emplace(fd, std::make_pair(nullptr, std::make_unique<SocketHandler>(this, fd))).first;
    }
    it->second.second->want_read = read;
    it->second.second->want_write = write;
    impl_->ApplySocketWatch(fd);
}

void DispatchWaitingEvents() {
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
}

}  // namespace platform::ui
