// The wx host under a display (label gui): a recorder window in a wx frame gets the translated
// key, char, mouse, scroll, focus, timer and paint messages; a window paints on the screen
// exactly what it paints under the headless host; a popup shows without decoration at its
// rectangle; a superclassed edit follows typed text; GUI-thread sockets deliver inside nested
// loops and modal dialogs. Screenshots are saved under test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <thread>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/async_socket.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/upper_case_edit.h"
#include "tests/support/headless_ui.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::MessagesOf;
using test_support::RecordedMessages;
using test_support::SeenMessage;
using test_support::LoopUntil;

bool Seen(HWND hwnd, UINT message) {
    for (const SeenMessage& m : MessagesOf(hwnd)) {
        if (m.message == message) return true;
    }
    return false;
}

std::vector<SeenMessage> Only(HWND hwnd, std::initializer_list<UINT> messages) {
    std::vector<SeenMessage> out;
    for (const SeenMessage& m : MessagesOf(hwnd)) {
        for (UINT wanted : messages) {
            if (m.message == wanted) out.push_back(m);
        }
    }
    return out;
}

class WxHostTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        test_support::RegisterRecorderClass();
        RecordedMessages().clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Vantrel ui core", wxPoint(0, 0), wxSize(420, 320));
        panel_ = new wxPanel(frame_);
        frame_->Show();
        parent_ = host_->AdoptWindow(panel_, test_support::kRecorderClass, 1);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        if (frame_ != nullptr) frame_->Destroy();
        WxUiTest::TearDown();
    }
    wxPoint ScreenPoint(HWND hwnd, int x, int y) const { return host_->WindowOf(hwnd)->ClientToScreen(wxPoint(x, y)); }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(WxHostTest, ARecorderGetsTheTranslatedMessages) {
    HWND child = CreateWindow(test_support::kRecorderClass, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 20, 20, 200, 120,
                              parent_, 5);
    ASSERT_NE(child, nullptr);
    SetScrollRange(child, SB_HORZ, 0, 10, true);
    ASSERT_TRUE(LoopUntil([&] { return Seen(child, WM_PAINT); })) << "painting";
    RECT client;
    GetClientRect(child, &client);
    const wxSize native = host_->WindowOf(child)->GetClientSize();
    EXPECT_EQ(client.Width(), native.x);
    EXPECT_EQ(client.Height(), native.y);

    SetFocus(child);
    test_support::Settle();
    EXPECT_TRUE(Seen(child, WM_SETFOCUS));

    wxUIActionSimulator sim;
    RecordedMessages().clear();
    sim.MouseMove(ScreenPoint(child, 30, 40));
    sim.MouseClick();
    ASSERT_TRUE(LoopUntil([&] { return Seen(child, WM_LBUTTONUP); })) << "mouse";
    const auto mouse = Only(child, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(mouse[0].lparam), 30);
    EXPECT_EQ(GET_Y_LPARAM(mouse[0].lparam), 40);
    EXPECT_EQ(mouse[0].wparam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_TRUE(Seen(child, WM_SETCURSOR));
    EXPECT_TRUE(Seen(child, WM_MOUSEMOVE));

    RecordedMessages().clear();
    sim.Text("aB");
    sim.Char(WXK_LEFT);
    ASSERT_TRUE(LoopUntil([&] {
        for (const auto& m : Only(child, {WM_KEYUP})) {
            if (m.wparam == static_cast<WPARAM>(VK_LEFT)) return true;
        }
        return false;
    })) << "keys";
    const auto chars = Only(child, {WM_CHAR});
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wparam, static_cast<WPARAM>('a'));
    EXPECT_EQ(chars[1].wparam, static_cast<WPARAM>('B'));
    EXPECT_TRUE(chars[1].shift);
    const auto downs = Only(child, {WM_KEYDOWN});
    bool saw_a = false, saw_left = false;
    for (const auto& m : downs) {
        if (m.wparam == static_cast<WPARAM>('A')) {
            saw_a = true;
            EXPECT_EQ(static_cast<std::uint32_t>(m.lparam) & 0xFFFF, 1u) << "repeat count";
            EXPECT_EQ((static_cast<std::uint32_t>(m.lparam) >> 16) & 0xFF, 0x1Eu) << "scan code";
        }
        if (m.wparam == static_cast<WPARAM>(VK_LEFT)) {
            saw_left = true;
            EXPECT_NE(static_cast<std::uint32_t>(m.lparam) & (1u << 24), 0u) << "an extended key";
        }
    }
    EXPECT_TRUE(saw_a);
    EXPECT_TRUE(saw_left);

    // Scroll bar events: thumb moves, lines, and the toolkit's ends as thumb positions.
    RecordedMessages().clear();
    wxWindow* native_child = host_->WindowOf(child);
    const struct {
        wxEventType type;
        int position;
        int code;
        int thumb;
    } scrolls[] = {
        {wxEVT_SCROLLWIN_LINEDOWN, 0, SB_LINERIGHT, 0},
        {wxEVT_SCROLLWIN_THUMBTRACK, 3, SB_THUMBTRACK, 3},
        {wxEVT_SCROLLWIN_THUMBRELEASE, 4, SB_THUMBPOSITION, 4},
        {wxEVT_SCROLLWIN_BOTTOM, 0, SB_THUMBPOSITION, 10},
        {wxEVT_SCROLLWIN_TOP, 0, SB_THUMBPOSITION, 0},
    };
    for (const auto& s : scrolls) {
        wxScrollWinEvent event(s.type, s.position, wxHORIZONTAL);
        event.SetEventObject(native_child);
        native_child->ProcessWindowEvent(event);
    }
    const auto seen = Only(child, {WM_HSCROLL});
    ASSERT_EQ(seen.size(), std::size(scrolls));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(LOWORD(seen[i].wparam), scrolls[i].code) << i;
        EXPECT_EQ(static_cast<std::int16_t>(HIWORD(seen[i].wparam)), scrolls[i].thumb) << i;
    }

    SetTimer(child, 7, 20);
    EXPECT_TRUE(LoopUntil([&] { return Seen(child, WM_TIMER); })) << "timer";
    KillTimer(child, 7);

    CreateCaret(child, HBITMAP(), 2, 14);
    SetCaretPos(50, 50);
    ShowCaret(child);
    EXPECT_FALSE(test_support::SaveScreenshot(panel_, "ui_core_window_messages").empty());
    DestroyCaret();
}

// Timer 7 stops itself at its first tick; timer 8 starts itself again twice, then stops.
int g_ticks7 = 0;
int g_ticks8 = 0;
LRESULT SelfTimingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER && wparam == 7) {
        ++g_ticks7;
        KillTimer(hwnd, 7);
        return 0;
    }
    if (message == WM_TIMER && wparam == 8) {
        if (++g_ticks8 < 3) {
            SetTimer(hwnd, 8, 10);
        } else {
            KillTimer(hwnd, 8);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

TEST_F(WxHostTest, ATimerKilledOrRestartedByItsOwnTickGoesOnSafely) {
    WNDCLASS wc;
    wc.lpfnWndProc = SelfTimingProc;
    wc.lpszClassName = "Vtl-SelfTiming";
    RegisterClass(wc);
    const HWND hwnd = CreateWindow("Vtl-SelfTiming", "", WS_CHILD, 0, 0, 10, 10, parent_, 3);
    ASSERT_NE(hwnd, nullptr);
    g_ticks7 = g_ticks8 = 0;
    SetTimer(hwnd, 7, 10);
    SetTimer(hwnd, 8, 10);
    EXPECT_TRUE(LoopUntil([] { return g_ticks8 == 3; }));
    test_support::Settle(std::chrono::milliseconds(60));
    EXPECT_EQ(g_ticks7, 1);
    EXPECT_EQ(g_ticks8, 3);
    DestroyWindow(hwnd);
}

// Draws shapes, a hatch and text with the gdi layer.
LRESULT DrawingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wparam, lparam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    dc->FillRect(client, GetSysColorBrush(COLOR_WINDOW));
    const gdi::Brush hatch = gdi::CreateHatchBrush(gdi::HS_DIAGCROSS, gdi::Rgb(0, 0, 200));
    const gdi::Pen pen = gdi::CreatePen(gdi::PS_DASH, 1, gdi::Rgb(200, 0, 0));
    const gdi::Brush old_brush = dc->Select(hatch);
    const gdi::Pen old_pen = dc->Select(pen);
    dc->Rectangle(5, 5, 70, 60);
    dc->Ellipse(80, 10, 150, 70);
    dc->MoveTo(0, client.bottom - 1);
    dc->LineTo(client.right, 0);
    dc->Select(old_brush);
    dc->Select(old_pen);
    gdi::DeleteObject(hatch);
    gdi::DeleteObject(pen);
    dc->SetBkMode(gdi::TRANSPARENT);
    dc->TextOut(10, 72, "Caf\xE9 \x80 10");
    EndPaint(hwnd, &ps);
    return 0;
}

TEST_F(WxHostTest, TheScreenShowsWhatTheHeadlessHostPaints) {
    WNDCLASS wc;
    wc.lpfnWndProc = DrawingProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = "Vtl-Test-Drawing";
    RegisterClass(wc);

    // The headless picture first: one host at a time.
    frame_->Destroy();
    frame_ = nullptr;
    host_.reset();
    std::vector<std::uint8_t> headless;
    {
        HeadlessHost headless_host;
        HWND hwnd = CreateWindow("Vtl-Test-Drawing", "", WS_VISIBLE, 0, 0, 160, 100, nullptr, 0);
        headless_host.RunUntilIdle();
        RECT all{0, 0, 160, 100};
        headless = WindowBackBuffer(hwnd)->CopyRgb(&all);
    }
    host_ = std::make_unique<WxHost>();
    frame_ = new wxFrame(nullptr, wxID_ANY, "Vantrel ui painting", wxPoint(0, 0), wxSize(300, 200));
    panel_ = new wxPanel(frame_);
    frame_->Show();
    parent_ = host_->AdoptWindow(panel_, test_support::kRecorderClass, 1);
    HWND hwnd = CreateWindow("Vtl-Test-Drawing", "", WS_CHILD | WS_VISIBLE, 10, 10, 160, 100, parent_, 2);
    ASSERT_NE(hwnd, nullptr);
    test_support::ScreenPixels screen;
    ASSERT_TRUE(test_support::ReadScreenPixels(host_->WindowOf(hwnd), &screen));
    ASSERT_EQ(screen.width, 160);
    ASSERT_EQ(screen.height, 100);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < headless.size(); ++i) differing += screen.rgb[i] != headless[i];
    EXPECT_EQ(differing, 0u) << "screen pixels equal the back buffer's";
    EXPECT_FALSE(test_support::SaveScreenshot(panel_, "ui_core_painting").empty());
}

// The console's splash window: a top-level core window without a frame.
TEST_F(WxHostTest, APopupShowsUndecoratedWithoutATaskbarEntryAtItsRectangle) {
    WNDCLASS wc;
    wc.lpfnWndProc = DrawingProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = "Vtl-Test-Drawing";
    RegisterClass(wc);  // false when an earlier test registered it

    HWND popup = CreateWindow("Vtl-Test-Drawing", "Vantrel", WS_POPUP | WS_VISIBLE, 140, 110, 220, 150, nullptr, 0);
    ASSERT_NE(popup, nullptr);
    HWND framed = CreateWindow("Vtl-Test-Drawing", "Vantrel", WS_VISIBLE, 0, 0, 160, 100, nullptr, 0);
    ASSERT_NE(framed, nullptr);
    test_support::Settle();
    wxWindow* top = wxGetTopLevelParent(host_->WindowOf(popup));
    ASSERT_NE(top, nullptr);
    auto* gtk = GTK_WINDOW(top->GetHandle());
    EXPECT_FALSE(gtk_window_get_decorated(gtk));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(gtk));
    EXPECT_EQ(top->GetPosition(), wxPoint(140, 110));
    EXPECT_EQ(top->GetSize(), wxSize(220, 150)) << "no border around the window";
    EXPECT_EQ(host_->WindowOf(popup)->GetSize(), wxSize(220, 150));
    EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(wxGetTopLevelParent(host_->WindowOf(framed))->GetHandle())))
        << "a top-level window without WS_POPUP has its frame";
    EXPECT_FALSE(test_support::SaveScreenshot(host_->WindowOf(popup), "ui_core_popup_window").empty());

    // Moved by the program, it goes where its rectangle says.
    MoveWindow(popup, 200, 160, 240, 170, true);
    test_support::Settle();
    EXPECT_EQ(top->GetPosition(), wxPoint(200, 160));
    EXPECT_EQ(top->GetSize(), wxSize(240, 170));
    DestroyWindow(framed);
    DestroyWindow(popup);
}

// The upper-casing superclass of the edit, as the validating edits are made.
WNDPROC g_edit_proc = nullptr;
int g_vscrolls = 0;

LRESULT UpperProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_VSCROLL) ++g_vscrolls;
    if (UpperCaseTypedChar(g_edit_proc, hwnd, message, wparam) != TypedChar::kPassedOn) return 0;
    return CallWindowProc(g_edit_proc, hwnd, message, wparam, lparam);
}

TEST_F(WxHostTest, ASuperclassedEditFollowsTypedText) {
    WNDCLASS edit;
    ASSERT_TRUE(GetClassInfo(nullptr, "edit", &edit));
    g_edit_proc = edit.lpfnWndProc;
    WNDCLASS upper = edit;
    upper.lpfnWndProc = UpperProc;
    upper.window_slots = edit.window_slots + 1;
    upper.lpszClassName = "Vtl-Test-Upper-Wx";
    RegisterClass(upper);
    HWND hwnd = CreateWindow("Vtl-Test-Upper-Wx", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 160, 220, 30, parent_, 9);
    ASSERT_NE(hwnd, nullptr);
    SendMessage(hwnd, WM_SETFONT, gdi::GetStockObject(gdi::SYSTEM_FIXED_FONT).Id(), 1);
    wxWindow* native = host_->WindowOf(hwnd);
    wxTextCtrl* text = nullptr;
    wxSpinButton* spin = nullptr;
    for (wxWindow* child : native->GetChildren()) {
        if (auto* t = dynamic_cast<wxTextCtrl*>(child)) text = t;
        if (auto* s = dynamic_cast<wxSpinButton*>(child)) spin = s;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(spin, nullptr) << "WS_VSCROLL gives the spin arrows";

    SetFocus(hwnd);
    test_support::Settle();
    wxUIActionSimulator sim;
    sim.MouseMove(text->ClientToScreen(wxPoint(5, 5)));
    sim.Text("ab1c");
    ASSERT_TRUE(LoopUntil([&] { return GetWindowText(hwnd) == "ABC"; })) << GetWindowText(hwnd);
    test_support::Settle();
    EXPECT_EQ(text->GetValue(), "ABC") << "the control shows the model's text";
    EXPECT_EQ(text->GetInsertionPoint(), 3);
    EXPECT_EQ(EditModelOf(hwnd)->Caret(), 3);

    sim.Char(WXK_HOME, wxMOD_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return EditModelOf(hwnd)->Caret() == 0; }));
    test_support::Settle();
    long from = -1, to = -1;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
    sim.Char(WXK_BACK);
    ASSERT_TRUE(LoopUntil([&] { return GetWindowText(hwnd).empty(); }));
    test_support::Settle();
    EXPECT_EQ(text->GetValue(), "");
    sim.Text("xy");
    ASSERT_TRUE(LoopUntil([&] { return GetWindowText(hwnd) == "XY"; }));

    wxSpinEvent up(wxEVT_SPIN_UP, spin->GetId());
    up.SetEventObject(spin);
    spin->ProcessWindowEvent(up);
    EXPECT_EQ(g_vscrolls, 1);
    test_support::Settle();
    EXPECT_FALSE(test_support::SaveScreenshot(panel_, "ui_superclassed_edit").empty());
}

TEST_F(WxHostTest, SocketEventsArriveInNestedLoopsAndModalDialogs) {
    net::TcpSocket listener;
    ASSERT_EQ(net::TcpSocket::Open(&listener), 0);
    ASSERT_EQ(listener.Bind(net::LoopbackAddress(), 0), 0);
    ASSERT_EQ(listener.Listen(4), 0);
    std::uint16_t port = 0;
    ASSERT_EQ(listener.LocalPort(&port), 0);
    std::thread server([&] {
        for (int round = 0; round < 2; ++round) {
            net::TcpSocket peer;
            if (listener.Accept(&peer) != 0) return;
            std::uint8_t buffer[16];
            std::size_t n = 0;
            if (peer.Receive(buffer, 10000, &n) != 0 || n == 0) return;
            peer.Send(std::span<const std::uint8_t>(buffer, n));  // echo
            peer.Shutdown(net::ShutdownHow::kSend);
            while (peer.Receive(buffer, 10000, &n) == 0 && n > 0) {
            }
        }
    });
    // The server ends and is joined however the test leaves.
    struct Joiner {
        net::TcpSocket& listener;
        std::thread& server;
        ~Joiner() {
            listener.Shutdown(net::ShutdownHow::kBoth);
            server.join();
        }
    } joiner{listener, server};
    const std::thread::id gui = std::this_thread::get_id();

    // A nested loop.
    {
        AsyncSocket socket;
        ASSERT_EQ(socket.Create(), 0);
        std::string got;
        bool closed = false;
        bool all_on_gui = true;
        socket.SetEventHandler(
            [&](long event, int error) {
                all_on_gui = all_on_gui && std::this_thread::get_id() == gui;
                if (event == FD_WRITE && got.empty()) {
                    std::size_t sent = 0;
                    const std::uint8_t ping[] = {'p', 'i', 'n', 'g'};
                    socket.Send(ping, &sent);
                }
                if (event == FD_READ) {
                    std::uint8_t buffer[16];
                    std::size_t n = 0;
                    if (socket.Receive(buffer, &n) == 0) got.append(reinterpret_cast<char*>(buffer), n);
                }
                if (event == FD_CLOSE) closed = true;
            },
            FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
        const int started = socket.Connect("127.0.0.1", port);
        ASSERT_TRUE(started == 0 || started == net::kWsaEwouldblock);
        ASSERT_TRUE(LoopUntil([&] { return closed; }));
        EXPECT_EQ(got, "ping");
        EXPECT_TRUE(all_on_gui);
    }

    // A modal dialog: its loop delivers the events, and the data ends it.
    {
        wxDialog dialog(frame_, wxID_ANY, "Contacting Server...");
        AsyncSocket socket;
        ASSERT_EQ(socket.Create(), 0);
        std::string got;
        socket.SetEventHandler(
            [&](long event, int error) {
                if (event == FD_WRITE && got.empty()) {
                    std::size_t sent = 0;
                    const std::uint8_t hello[] = {'h', 'i'};
                    socket.Send(hello, &sent);
                }
                if (event == FD_READ) {
                    std::uint8_t buffer[16];
                    std::size_t n = 0;
                    if (socket.Receive(buffer, &n) == 0) got.append(reinterpret_cast<char*>(buffer), n);
                    if (got == "hi") dialog.EndModal(42);
                }
            },
            FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
        const int started = socket.Connect(net::LoopbackAddress(), port);
        ASSERT_TRUE(started == 0 || started == net::kWsaEwouldblock);
        wxTimer deadline;
        deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(-1); });
        deadline.StartOnce(10000);
        EXPECT_EQ(dialog.ShowModal(), 42);
        deadline.Stop();
        EXPECT_EQ(got, "hi");
        socket.Close();
    }
}

}  // namespace
}  // namespace platform::ui
