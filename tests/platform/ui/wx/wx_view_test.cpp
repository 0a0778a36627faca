// A view's window under a display (label gui): the view hears of its size, of the mouse (a Shift
// click, a double click, a drag that leaves the window while the view holds the capture) and
// answers the cursor; a view that sets its scroll bars itself gets the scroll events while its
// window moves nothing; a view of scroll sizes is scrolled, with its window's children, as
// before; a program adopts the view's window for its timers and posted messages.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <array>
#include <chrono>
#include <functional>

#include "platform/gdi/objects.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_frame.h"
#include "tests/support/headless_ui.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;

struct MouseSeen {
    UINT message;
    WPARAM flags;
    POINT point;
};

struct ScrollSeen {
    int bar;
    int code;
    int thumb;
    bool operator==(const ScrollSeen&) const = default;
};

// The hand shows over the area the view draws blue.
constexpr RECT kHandArea{100, 100, 160, 140};

// A view that takes its window's input and sets its vertical bar itself: a line moves it five,
// the thumb's track is only looked at.
class InputView : public View {
public:
    InputView() {
        // Before the window exists, as a view's constructor sets its bars.
        SetScrollRange(SB_VERT, 0, 100);
        SetScrollPos(SB_VERT, 10);
    }
    void OnDraw(gdi::DeviceContext& dc) override {
        gdi::Brush blue = gdi::CreateSolidBrush(gdi::Rgb(40, 90, 200));
        dc.FillRect(kHandArea, blue);
        gdi::DeleteObject(blue);
        dc.TextOut(10, 10, "Timeline");
    }
    void OnSize(int width, int height) override { sizes.push_back(SIZE{width, height}); }
    void OnScroll(int bar, int code, int thumb) override {
        scrolls.push_back({bar, code, thumb});
        if (code == SB_LINEDOWN) SetScrollPos(bar, GetScrollPos(bar) + 5);
    }
    void OnMouse(UINT message, WPARAM flags, POINT point) override {
        mouse.push_back({message, flags, point});
        if (message == WM_LBUTTONDOWN) SetCapture();
        if (message == WM_LBUTTONUP) ReleaseCapture();
    }
    int OnSetCursor(POINT p) override {
        return p.x >= kHandArea.left && p.x < kHandArea.right && p.y >= kHandArea.top && p.y < kHandArea.bottom
                   ? IDC_HAND
                   : 0;
    }
    const MouseSeen* Find(UINT message) const {
        for (const MouseSeen& m : mouse) {
            if (m.message == message) return &m;
        }
        return nullptr;
    }

    std::vector<SIZE> sizes;
    std::vector<ScrollSeen> scrolls;
    std::vector<MouseSeen> mouse;
};

// A drawing larger than the window, scrolled by the window: a red band at 16 to 32 pixels down.
class LongView : public View {
public:
    void OnInitialUpdate() override { SetScrollSizes(2000, 1500); }
    void OnDraw(gdi::DeviceContext& dc) override {
        gdi::Brush red = gdi::CreateSolidBrush(gdi::Rgb(200, 30, 30));
        dc.FillRect(gdi::Rect{0, 16, 2000, 32}, red);
        gdi::DeleteObject(red);
    }
    void OnScroll(int, int, int) override { ++scrolls; }
    int scrolls = 0;
};

void Scroll(wxWindow* window, wxEventType type, int orientation, int position = 0) {
    wxScrollWinEvent event(type, position, orientation);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// Whether GTK shows the window's vertical bar (wx answers from the virtual size only).
bool ShowsVerticalBar(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (!GTK_IS_SCROLLED_WINDOW(widget)) return false;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget));
    return bar != nullptr && gtk_widget_get_visible(bar) && gtk_widget_get_child_visible(bar);
}

bool ShowsHand(wxWindow* window) {
    const wxCursor cursor = window->GetCursor();
    return cursor.IsOk() && gdk_cursor_get_cursor_type(cursor.GetCursor()) == GDK_HAND2;
}

class WxViewTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        MainFrame::Options o;
        o.title = "Vantrel";
        o.width = 640;
        o.height = 480;
        frame_ = std::make_unique<MainFrame>(o);
        frame_->AddTemplate({130, "Timeline", [] { return std::make_unique<Document>(); },
                             [] { return std::make_unique<InputView>(); }});
        frame_->AddTemplate({131, "Long", [] { return std::make_unique<Document>(); },
                             [] { return std::make_unique<LongView>(); }});
    }
    void TearDown() override {
        frame_.reset();
        WxUiTest::TearDown();
    }
    template <typename V>
    V* Open(int template_id) {
        auto* view = dynamic_cast<V*>(frame_->OpenDocument(template_id));
        if (view != nullptr) LoopUntil([&] { return frame_->ActiveView() == view; });
        test_support::Settle();
        return view;
    }
    std::unique_ptr<MainFrame> frame_;
};

TEST_F(WxViewTest, TheViewHearsItsSizeTheMouseWithCaptureAndAnswersTheCursor) {
    auto* view = Open<InputView>(130);
    ASSERT_NE(view, nullptr);
    wxWindow* window = frame_->ViewWindow(view);
    const auto told_client_size = [&] {
        const wxSize client = window->GetClientSize();
        return !view->sizes.empty() && view->sizes.back() == SIZE{client.x, client.y};
    };
    EXPECT_TRUE(LoopUntil(told_client_size)) << "at the first show";
    frame_->Window()->SetSize(720, 540);
    EXPECT_TRUE(LoopUntil([&] { return told_client_size() && view->sizes.back().cx > 600; })) << "after a resize";

    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(wxPoint(10, 20)));
    sim.KeyDown(WXK_SHIFT);
    sim.MouseClick();
    sim.KeyUp(WXK_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return view->Find(WM_LBUTTONUP) != nullptr; }));
    const MouseSeen* down = view->Find(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->flags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(down->point, (POINT{10, 20}));
    EXPECT_EQ(view->Find(WM_LBUTTONUP)->flags & MK_LBUTTON, 0u) << "the button is up at its release";

    view->mouse.clear();
    sim.MouseDblClick();
    ASSERT_TRUE(LoopUntil([&] { return view->Find(WM_LBUTTONDBLCLK) != nullptr; }));
    EXPECT_EQ(view->Find(WM_LBUTTONDBLCLK)->point, (POINT{10, 20}));

    // Held by the view's capture, the release below the window still reaches it.
    ASSERT_TRUE(LoopUntil([&] { return !view->HasCapture(); }));
    view->mouse.clear();
    const int below = window->GetClientSize().y + 30;
    sim.MouseMove(window->ClientToScreen(wxPoint(30, 30)));
    sim.MouseDown();
    sim.MouseMove(window->ClientToScreen(wxPoint(30, below)));
    sim.MouseUp();
    ASSERT_TRUE(LoopUntil([&] { return view->Find(WM_LBUTTONUP) != nullptr; }));
    EXPECT_EQ(view->Find(WM_LBUTTONUP)->point, (POINT{30, below}));
    EXPECT_FALSE(view->HasCapture());
    EXPECT_FALSE(window->HasCapture());

    sim.MouseMove(window->ClientToScreen(wxPoint(120, 120)));
    EXPECT_TRUE(LoopUntil([&] { return ShowsHand(window); })) << "the view's IDC_HAND over its area";
    sim.MouseMove(window->ClientToScreen(wxPoint(60, 60)));
    EXPECT_TRUE(LoopUntil([&] { return !ShowsHand(window); })) << "the arrow elsewhere";
}

TEST_F(WxViewTest, AViewWithItsOwnBarsGetsTheScrollEventsAndItsWindowMovesNothing) {
    auto* view = Open<InputView>(130);
    ASSERT_NE(view, nullptr);
    wxWindow* window = frame_->ViewWindow(view);
    auto* child = new wxButton(window, wxID_ANY, "Child", wxPoint(20, 60));
    test_support::Settle();
    // The settings made before the window existed.
    EXPECT_TRUE(ShowsVerticalBar(window));
    EXPECT_EQ(window->GetScrollRange(wxVERTICAL), 101);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 10);

    Scroll(window, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    ASSERT_EQ(view->scrolls.size(), 1u);
    EXPECT_EQ(view->scrolls[0], (ScrollSeen{SB_VERT, SB_LINEDOWN, 0}));
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 15);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 15) << "where the view put it";
    Scroll(window, wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 50);
    ASSERT_EQ(view->scrolls.size(), 2u);
    EXPECT_EQ(view->scrolls[1], (ScrollSeen{SB_VERT, SB_THUMBTRACK, 50}));
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 15) << "the view did not move it";
    // A click low in the bar's trough: whatever the toolkit moves by itself, the bar shows
    // where the view keeps it.
    const wxRect outer = window->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(outer.GetRight() - 3, outer.GetBottom() - 30);
    sim.MouseClick();
    ASSERT_TRUE(LoopUntil([&] { return view->scrolls.size() > 2; }));
    test_support::Settle();
    for (std::size_t i = 2; i < view->scrolls.size(); ++i) EXPECT_EQ(view->scrolls[i].bar, SB_VERT);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), view->GetScrollPos(SB_VERT));
    EXPECT_EQ(child->GetPosition(), wxPoint(20, 60)) << "the window's child stays in place";

    EXPECT_FALSE(test_support::SaveScreenshot(frame_->Window(), "view_own_scroll_bars").empty());
    view->ShowScrollBar(SB_VERT, false);
    test_support::Settle();
    EXPECT_FALSE(ShowsVerticalBar(window));
}

TEST_F(WxViewTest, AViewOfScrollSizesIsScrolledWithItsWindowsChildrenAsBefore) {
    auto* view = Open<LongView>(131);
    ASSERT_NE(view, nullptr);
    wxWindow* window = frame_->ViewWindow(view);
    auto* child = new wxButton(window, wxID_ANY, "Child", wxPoint(20, 60));
    test_support::Settle();
    EXPECT_GT(window->GetScrollRange(wxVERTICAL), 0);
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(window, &pixels));
    const auto red_at = [&](int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + 300) * 3;
        return pixels.rgb[at] == 200 && pixels.rgb[at + 1] == 30 && pixels.rgb[at + 2] == 30;
    };
    EXPECT_FALSE(red_at(8));
    EXPECT_TRUE(red_at(24));

    // Two lines of 8 pixels: the drawing and the child move up 16.
    Scroll(window, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    Scroll(window, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    test_support::Settle();
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 2);
    EXPECT_EQ(child->GetPosition(), wxPoint(20, 44));
    ASSERT_TRUE(test_support::ReadScreenPixels(window, &pixels));
    EXPECT_TRUE(red_at(8));
    EXPECT_FALSE(red_at(24));
    EXPECT_EQ(view->scrolls, 0) << "the window scrolls it";
}

TEST_F(WxViewTest, AProgramAdoptsTheViewsWindowForItsTimersAndPostedMessages) {
    auto* view = Open<InputView>(130);
    ASSERT_NE(view, nullptr);
    test_support::RegisterRecorderClass();
    test_support::RecordedMessages().clear();
    const HWND hwnd = host_->AdoptWindow(frame_->ViewWindow(view), test_support::kRecorderClass, 10883);
    ASSERT_NE(hwnd, nullptr);
    const auto seen = [&](UINT message) {
        for (const UINT m : test_support::MessageNumbersOf(hwnd)) {
            if (m == message) return true;
        }
        return false;
    };
    SetTimer(hwnd, 1, 20);
    PostMessage(hwnd, WM_USER + 7, 0, 0);
    EXPECT_TRUE(LoopUntil([&] { return seen(WM_TIMER) && seen(WM_USER + 7); }));
    KillTimer(hwnd, 1);
    // The binding goes with the view's window.
    frame_->CloseActiveChild();
    test_support::Settle();
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace platform::ui
