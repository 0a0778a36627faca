#include "tests/support/wx_gui.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/ui/event_loop.h"

namespace test_support {

std::string StartWx() {
    static const std::string unavailable = []() -> std::string {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') return "no display: DISPLAY is not set (tools/test starts Xvfb)";
        // Scroll bars that always show, no accessibility bus, X11 drawing (screenshots read it).
        ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GDK_BACKEND", "x11", 1);
        static char name[] = "vantrel-gui-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            return std::string("the display ") + display + " cannot be opened";
        }
        return {};
    }();
    return unavailable;
}

void Settle(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    platform::ui::RunLoopUntil([&] { return std::chrono::steady_clock::now() >= until; });
    gdk_display_sync(gdk_display_get_default());
}

bool LoopUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    platform::ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    return done();
}

WhenReady::WhenReady(std::function<bool()> ready, std::function<void()> step, std::chrono::milliseconds period)
    : ready_(std::move(ready)), step_(std::move(step)), timer_(std::make_unique<wxTimer>()) {
    timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (done_ || !ready_()) return;
        done_ = true;
        timer_->Stop();
        step_();
    });
    timer_->Start(static_cast<int>(period.count()));
}

WhenReady::~WhenReady() = default;

void Click(wxWindow* window) {
    wxUIActionSimulator sim;
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    sim.MouseClick();
}

wxTopLevelWindow* ShownTopWindow(const std::string& title) {
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
        if (top != nullptr && top->IsShown() && std::string(top->GetTitle().utf8_str()) == title) return top;
    }
    return nullptr;
}

platform::ui::ControlTemplate Control(platform::ui::ControlKind kind, std::string text, int id, int x, int y, int cx,
                                      int cy, unsigned style) {
    return platform::ui::MakeControl(kind, std::move(text), id, x, y, cx, cy, style);
}

std::string SaveScreenshot(wxWindow* window, const std::string& name) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr) return {};
    Settle();
    GdkWindow* gdk = gtk_widget_get_window(top->GetHandle());
    if (gdk == nullptr) return {};
    const int width = gdk_window_get_width(gdk);
    const int height = gdk_window_get_height(gdk);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, width, height);
    if (pixbuf == nullptr) return {};
    const std::string folder = std::string(VANTREL_TEST_ARTIFACTS) + "/screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + name + ".png";
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
    if (error != nullptr) g_error_free(error);
    g_object_unref(pixbuf);
    return saved ? path : std::string();
}

bool ReadScreenPixels(wxWindow* window, ScreenPixels* out) {
    Settle();
    GdkWindow* gdk = window->GTKGetDrawingWindow();
    if (gdk == nullptr) return false;
    const wxSize size = window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y);
    if (pixbuf == nullptr) return false;
    out->width = gdk_pixbuf_get_width(pixbuf);
    out->height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    out->rgb.clear();
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            out->rgb.insert(out->rgb.end(), {p[0], p[1], p[2]});
        }
    }
    g_object_unref(pixbuf);
    return true;
}

void WxUiTest::SetUp() {
    if (const std::string why = StartWx(); !why.empty()) GTEST_SKIP() << why;
    host_ = std::make_unique<platform::ui::WxHost>();
    ASSERT_TRUE(host_->Installed());
}

void WxUiTest::TearDown() {
    host_.reset();
    // What wx destroys later (frames) goes now.
    if (wxTheApp != nullptr) wxTheApp->ProcessIdle();
}

}  // namespace test_support
