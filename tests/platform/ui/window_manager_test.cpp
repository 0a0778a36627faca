// The window manager under the headless host: classes by name, slots, message order, the life of
// windows and their handles, focus, capture, caret, scroll bars and timers.

#include <gtest/gtest.h>

#include "platform/ui/edit_class.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

using test_support::MessageNumbersOf;
using test_support::MessagesOf;
using test_support::RecordedMessages;
using test_support::SeenMessage;

class WindowManagerTest : public test_support::HeadlessUiTest {};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, message, wparam, lparam);
}

TEST_F(WindowManagerTest, ClassesAreRegisteredOnceAndFoundWithoutCase) {
    WNDCLASS wc;
    wc.lpfnWndProc = PlainProc;
    wc.class_slots = 1;
    wc.window_slots = 3;
    wc.lpszClassName = "Vtl-Test-Class";
    EXPECT_TRUE(RegisterClass(wc));
    EXPECT_FALSE(RegisterClass(wc));
    wc.lpszClassName = "VTL-TEST-CLASS";
    EXPECT_FALSE(RegisterClass(wc)) << "a name taken in another case";

    WNDCLASS found;
    ASSERT_TRUE(GetClassInfo(nullptr, "vtl-test-class", &found));
    EXPECT_EQ(found.lpfnWndProc, &PlainProc);
    EXPECT_EQ(found.window_slots, 3);
    EXPECT_FALSE(GetClassInfo(nullptr, "Vtl-No-Such-Class", &found));

    // A class without a procedure or a name is refused.
    WNDCLASS bad;
    bad.lpszClassName = "Vtl-Test-No-Proc";
    EXPECT_FALSE(RegisterClass(bad));

    // Unregistering needs the class unused; the system class stays.
    HWND hwnd = CreateWindow("VTL-test-CLASS", "", 0, 0, 0, 10, 10, nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetClassName(hwnd), "Vtl-Test-Class");
    EXPECT_FALSE(UnregisterClass("Vtl-Test-Class"));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("Vtl-Test-Class"));
    EXPECT_FALSE(GetClassInfo(nullptr, "Vtl-Test-Class", &found));
    EXPECT_FALSE(UnregisterClass("edit"));
}

TEST_F(WindowManagerTest, TheEditClassIsThereToSuperclass) {
    WNDCLASS edit;
    ASSERT_TRUE(GetClassInfo(nullptr, "EDIT", &edit));
    EXPECT_EQ(edit.lpfnWndProc, &EditWndProc);
    EXPECT_EQ(edit.window_slots, kEditWindowSlots);
    EXPECT_EQ(CursorShape(edit.hCursor), IDC_IBEAM);

    // A superclass: the edit's information, one slot more, its own name and procedure.
    WNDCLASS super = edit;
    super.window_slots = edit.window_slots + 1;
    super.lpszClassName = "Vtl-Test-Superedit";
    super.lpfnWndProc = PlainProc;
    EXPECT_TRUE(RegisterClass(super));
    HWND hwnd = CreateWindow("Vtl-Test-Superedit", "", 0, 0, 0, 10, 10, nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(SetWindowSlot(hwnd, edit.window_slots, 1234), 0);
    EXPECT_EQ(GetWindowSlot(hwnd, edit.window_slots), 1234);
}

TEST_F(WindowManagerTest, SlotsArePointerSizedByIndex) {
    HWND a = CreateRecorder(10, 10);
    HWND b = CreateRecorder(10, 10);
    ASSERT_NE(a, nullptr);
    const LPARAM big = static_cast<LPARAM>(0x123456789ABCDEF0ull);
    EXPECT_EQ(SetWindowSlot(a, 0, big), 0);
    EXPECT_EQ(SetWindowSlot(a, 1, 7), 0);
    EXPECT_EQ(GetWindowSlot(a, 0), big);
    EXPECT_EQ(SetWindowSlot(a, 1, 8), 7) << "a set answers the previous value";
    EXPECT_EQ(GetWindowSlot(b, 0), 0) << "window slots are per window";
    // Out of range: nothing changes, 0 answered.
    EXPECT_EQ(SetWindowSlot(a, 2, 5), 0);
    EXPECT_EQ(GetWindowSlot(a, 2), 0);
    EXPECT_EQ(GetWindowSlot(a, -1), 0);
    // Class slots are shared by the class's windows.
    SetClassSlot(a, 1, 99);
    EXPECT_EQ(GetClassSlot(b, 1), 99);
    EXPECT_EQ(GetClassSlot(b, 2), 0);
    SetClassSlot(a, 1, 0);
}

TEST_F(WindowManagerTest, CreateSendsCreateThenSizeAndDestroyGoesParentFirst) {
    HWND parent = CreateRecorder(200, 100);
    HWND child = CreateRecorder(50, 40, parent, 7);
    HWND grandchild = CreateRecorder(5, 4, child, 8);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(parent, 7), child);

    const std::vector<SeenMessage> created = MessagesOf(child);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].message, WM_CREATE);
    EXPECT_EQ(created[1].message, WM_SIZE);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(created[1].lparam)), 50);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(created[1].lparam)), 40);

    RecordedMessages().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<HWND> destroyed;
    for (const auto& m : RecordedMessages()) {
        if (m.message == WM_DESTROY) destroyed.push_back(m.hwnd);
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child, grandchild}));
    for (HWND h : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(h));
}

struct CreateSeen {
    std::string text;
    DWORD style = 0;
    int cx = 0;
    int cy = 0;
    void* params = nullptr;
};
CreateSeen g_create_seen;

LRESULT CreateRecordProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        g_create_seen = CreateSeen{cs->lpszName, cs->style, cs->cx, cs->cy, cs->lpCreateParams};
        // The window text is there already, as the creation gave it.
        g_create_seen.text += "|" + GetWindowText(hwnd);
        return std::string(cs->lpszName) == "refuse" ? -1 : 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

TEST_F(WindowManagerTest, CreationRecordAndARefusedCreation) {
    WNDCLASS wc;
    wc.lpfnWndProc = CreateRecordProc;
    wc.lpszClassName = "Vtl-Test-Create";
    RegisterClass(wc);
    int params = 0;
    HWND hwnd = CreateWindow("Vtl-Test-Create", "caf\xE9", WS_VISIBLE | 0x1234, 3, 4, 30, 20, nullptr, 0, nullptr, &params);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(g_create_seen.text, "caf\xE9|caf\xE9");
    EXPECT_EQ(g_create_seen.style, WS_VISIBLE | 0x1234);
    EXPECT_EQ(g_create_seen.cx, 30);
    EXPECT_EQ(g_create_seen.cy, 20);
    EXPECT_EQ(g_create_seen.params, &params);
    RECT r;
    ASSERT_TRUE(GetClientRect(hwnd, &r));
    EXPECT_EQ(r, (RECT{0, 0, 30, 20}));

    EXPECT_EQ(CreateWindow("Vtl-Test-Create", "refuse", 0, 0, 0, 5, 5, nullptr, 0), nullptr);
    EXPECT_EQ(CreateWindow("Vtl-No-Such-Class", "", 0, 0, 0, 5, 5, nullptr, 0), nullptr);
}

TEST_F(WindowManagerTest, AStaleOrMadeUpHandleIsRefused) {
    HWND hwnd = CreateRecorder(10, 10);
    SetWindowSlot(hwnd, 0, 5);
    ASSERT_TRUE(DestroyWindow(hwnd));
    // A new window may take the old entry of the table, never the old handle.
    HWND again = CreateRecorder(10, 10);
    ASSERT_NE(again, hwnd);

    RecordedMessages().clear();
    for (HWND bad : {hwnd, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345670)),
                     reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1))}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 1, 2), 0);
        EXPECT_FALSE(PostMessage(bad, WM_USER, 1, 2));
        EXPECT_EQ(GetWindowSlot(bad, 0), 0);
        EXPECT_EQ(SetWindowSlot(bad, 0, 1), 0);
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(InvalidateRect(bad, nullptr, true));
        EXPECT_EQ(SetFocus(bad), nullptr);
        EXPECT_EQ(SetTimer(bad, 1, 10), 0u);
        EXPECT_EQ(CreateWindow(test_support::kRecorderClass, "", WS_CHILD, 0, 0, 1, 1, bad, 0), nullptr);
    }
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(GetWindowSlot(again, 0), 0);
}

TEST_F(WindowManagerTest, PostedMessagesArriveInOrderAfterSentOnes) {
    HWND hwnd = CreateRecorder(10, 10);
    host_.RunUntilIdle();  // its first paint
    RecordedMessages().clear();
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 1, 0));
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 2, 2, 0));
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 3, 3, 0), 0);
    std::vector<int> order;
    PostToGuiThread([&] { order.push_back(4); });
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 5, 5, 0));
    EXPECT_EQ(MessageNumbersOf(hwnd), (std::vector<UINT>{WM_USER + 3})) << "posted messages wait for the loop";
    host_.RunUntilIdle();
    EXPECT_EQ(MessageNumbersOf(hwnd), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_USER + 5}));
    EXPECT_EQ(order, (std::vector<int>{4}));

    // A message posted to a window that is gone by delivery time is dropped.
    PostMessage(hwnd, WM_USER + 6, 0, 0);
    DestroyWindow(hwnd);
    RecordedMessages().clear();
    host_.RunUntilIdle();
    EXPECT_TRUE(RecordedMessages().empty());
}

// A procedure that sends to itself from inside a message, as the chart's callbacks may.
int g_depth = 0;
std::vector<int> g_reentrant;
LRESULT ReentrantProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER) {
        g_reentrant.push_back(static_cast<int>(wparam));
        if (wparam < 3) {
            ++g_depth;
            const LRESULT inner = SendMessage(hwnd, WM_USER, wparam + 1, 0);
            --g_depth;
            return inner + 1;
        }
        return 100;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

TEST_F(WindowManagerTest, SendMessageIsReentrant) {
    WNDCLASS wc;
    wc.lpfnWndProc = ReentrantProc;
    wc.lpszClassName = "Vtl-Test-Reentrant";
    RegisterClass(wc);
    HWND hwnd = CreateWindow("Vtl-Test-Reentrant", "", 0, 0, 0, 1, 1, nullptr, 0);
    g_reentrant.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 103);
    EXPECT_EQ(g_reentrant, (std::vector<int>{0, 1, 2, 3}));
}

// Destroying its own window inside a message leaves the procedure running safely.
LRESULT SelfDestroyProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER) {
        DestroyWindow(hwnd);
        return IsWindow(hwnd) ? 1 : 2;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

TEST_F(WindowManagerTest, AProcedureMayDestroyItsOwnWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = SelfDestroyProc;
    wc.lpszClassName = "Vtl-Test-SelfDestroy";
    RegisterClass(wc);
    HWND hwnd = CreateWindow("Vtl-Test-SelfDestroy", "", 0, 0, 0, 1, 1, nullptr, 0);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 2);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowManagerTest, DefaultProcedureKeepsTextAndSetsTheClassCursor) {
    HWND hwnd = CreateRecorder(10, 10);
    EXPECT_TRUE(SetWindowText(hwnd, "abc\x80"));
    EXPECT_EQ(GetWindowText(hwnd), "abc\x80");
    char small[3];
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXTLENGTH), 4);

    SetCursor(nullptr);
    EXPECT_EQ(SendMessage(hwnd, WM_SETCURSOR, HandleToWParam(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(CursorShape(host_.ShownCursor()), IDC_ARROW);
    SetCursor(nullptr);
    EXPECT_EQ(SendMessage(hwnd, WM_SETCURSOR, HandleToWParam(hwnd), MAKELPARAM(2, WM_MOUSEMOVE)), 0);
    EXPECT_EQ(host_.ShownCursor(), nullptr) << "outside the client area the default sets nothing";
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 50, 1, 2), 0);

    // The mouse sets the cursor through WM_SETCURSOR before WM_MOUSEMOVE.
    RecordedMessages().clear();
    host_.MouseMove(hwnd, POINT{3, 4});
    EXPECT_EQ(MessageNumbersOf(hwnd), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(CursorShape(host_.ShownCursor()), IDC_ARROW);
}

TEST_F(WindowManagerTest, FocusMovesWithKillThenSetFocus) {
    HWND a = CreateRecorder(10, 10);
    HWND b = CreateRecorder(10, 10);
    RecordedMessages().clear();
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(SetFocus(b), b) << "no messages when it stays";
    EXPECT_EQ(SetFocus(nullptr), b);

    const auto& seen = RecordedMessages();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].hwnd, a);
    EXPECT_EQ(seen[0].message, WM_SETFOCUS);
    EXPECT_EQ(seen[0].wparam, 0u);
    EXPECT_EQ(seen[1].hwnd, a);
    EXPECT_EQ(seen[1].message, WM_KILLFOCUS);
    EXPECT_EQ(WParamToHwnd(seen[1].wparam), b);
    EXPECT_EQ(seen[2].hwnd, b);
    EXPECT_EQ(seen[2].message, WM_SETFOCUS);
    EXPECT_EQ(WParamToHwnd(seen[2].wparam), a);
    EXPECT_EQ(seen[3].message, WM_KILLFOCUS);
    EXPECT_EQ(seen[3].wparam, 0u);

    // Keys go to the focus window with the modifiers as of the message.
    SetFocus(a);
    RecordedMessages().clear();
    host_.KeyDown(VK_LEFT, kModShift);
    host_.KeyDown(VK_LEFT, kModShift, 3);
    host_.KeyUp(VK_LEFT);
    const auto keys = MessagesOf(a);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wparam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_TRUE(keys[0].shift);
    EXPECT_FALSE(keys[0].control);
    EXPECT_EQ(static_cast<std::uint32_t>(keys[0].lparam), 0x014B0001u) << "repeat 1, scan 0x4B, extended";
    EXPECT_EQ(static_cast<std::uint32_t>(keys[1].lparam), 0x414B0003u) << "repeat 3, the key was down";
    EXPECT_EQ(keys[2].message, WM_KEYUP);
    EXPECT_FALSE(keys[2].shift);
    EXPECT_EQ(static_cast<std::uint32_t>(keys[2].lparam), 0xC14B0001u);

    // A destroyed focus window leaves no focus.
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowManagerTest, CaptureRoutesTheMouseAndTellsTheLoser) {
    HWND parent = CreateRecorder(100, 100);
    HWND left = CreateWindow(test_support::kRecorderClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 100, parent, 1);
    HWND right = CreateWindow(test_support::kRecorderClass, "", WS_CHILD | WS_VISIBLE, 50, 0, 50, 100, parent, 2);
    RecordedMessages().clear();
    host_.MouseDown(parent, POINT{60, 10});  // lands on the right child, in its coordinates
    auto seen = MessagesOf(right);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[1].wparam, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(seen[1].lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(seen[1].lparam), 10);

    EXPECT_EQ(SetCapture(left), nullptr);
    RecordedMessages().clear();
    host_.MouseMove(parent, POINT{70, 20}, kModControl);  // over the right child, but captured
    seen = MessagesOf(left);
    ASSERT_EQ(seen.size(), 1u) << "no WM_SETCURSOR while captured";
    EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(seen[0].lparam), 70);
    EXPECT_EQ(seen[0].wparam, MK_LBUTTON | MK_CONTROL);
    host_.MouseMove(left, POINT{-5, -7});
    EXPECT_EQ(GET_X_LPARAM(MessagesOf(left).back().lparam), -5) << "coordinates are signed";
    EXPECT_EQ(GET_Y_LPARAM(MessagesOf(left).back().lparam), -7);

    RecordedMessages().clear();
    EXPECT_EQ(SetCapture(right), left);
    ASSERT_EQ(MessageNumbersOf(left), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_EQ(LParamToHwnd(MessagesOf(left)[0].lparam), right);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(MessageNumbersOf(right), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowManagerTest, CaretHidesAndShowsWithANestingCount) {
    HWND hwnd = CreateRecorder(50, 50);
    EXPECT_FALSE(ShowCaret(hwnd)) << "no caret yet";
    ASSERT_TRUE(CreateCaret(hwnd, HBITMAP(), 3, 12));
    EXPECT_FALSE(CurrentCaret().Visible()) << "a new caret is hidden";
    EXPECT_TRUE(ShowCaret(hwnd));
    EXPECT_TRUE(CurrentCaret().Visible());
    EXPECT_FALSE(ShowCaret(hwnd)) << "showing a shown caret fails";
    EXPECT_TRUE(HideCaret(hwnd));
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(ShowCaret(hwnd));
    EXPECT_FALSE(CurrentCaret().Visible()) << "two hides need two shows";
    EXPECT_TRUE(ShowCaret(hwnd));
    EXPECT_TRUE(CurrentCaret().Visible());
    EXPECT_TRUE(SetCaretPos(7, 8));
    POINT p;
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p, (POINT{7, 8}));
    EXPECT_EQ(CurrentCaret().width, 3);

    HWND other = CreateRecorder(5, 5);
    EXPECT_FALSE(HideCaret(other)) << "not that window's caret";
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(DestroyCaret());
    EXPECT_FALSE(CurrentCaret().Visible());
}

TEST_F(WindowManagerTest, ScrollRangesClampThePosition) {
    HWND hwnd = CreateRecorder(50, 50);
    EXPECT_FALSE(ScrollBar(hwnd, SB_HORZ).Shown());
    ASSERT_TRUE(SetScrollRange(hwnd, SB_HORZ, 0, 10, false));
    EXPECT_TRUE(ScrollBar(hwnd, SB_HORZ).Shown());
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 4, true), 0);
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 40, true), 4);
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 10);
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, -3, true), 10);
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);
    SetScrollPos(hwnd, SB_HORZ, 8, false);
    ASSERT_TRUE(SetScrollRange(hwnd, SB_HORZ, 2, 5, true));
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 5) << "a smaller range pulls the position in";
    int min = -1, max = -1;
    ASSERT_TRUE(GetScrollRange(hwnd, SB_HORZ, &min, &max));
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 5);
    EXPECT_FALSE(SetScrollRange(hwnd, SB_HORZ, 5, 2, true));
    EXPECT_TRUE(SetScrollRange(hwnd, SB_VERT, 0, 2, false));
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0) << "the bars are apart";
    EXPECT_FALSE(SetScrollRange(hwnd, 2, 0, 1, false));
    ASSERT_TRUE(SetScrollRange(hwnd, SB_HORZ, 0, 0, true));
    EXPECT_FALSE(ScrollBar(hwnd, SB_HORZ).Shown()) << "an empty range hides the bar";
}

TEST_F(WindowManagerTest, TimersFireAsTheFakeClockMoves) {
    HWND hwnd = CreateRecorder(10, 10);
    HWND other = CreateRecorder(10, 10);
    EXPECT_EQ(SetTimer(hwnd, 100, 2000), 100u);
    EXPECT_EQ(SetTimer(other, 100, 500), 100u);
    EXPECT_EQ(SetTimer(hwnd, 0, 500), 0u);
    RecordedMessages().clear();
    auto timers_of = [](HWND h) {
        int n = 0;
        for (const auto& m : MessagesOf(h)) {
            if (m.message == WM_TIMER) {
                EXPECT_EQ(m.wparam, 100u);
                ++n;
            }
        }
        return n;
    };
    for (int i = 0; i < 3; ++i) AdvanceMilliseconds(500);
    EXPECT_EQ(timers_of(other), 3);
    AdvanceMilliseconds(499);
    EXPECT_EQ(timers_of(hwnd), 0);
    AdvanceMilliseconds(1);
    EXPECT_EQ(timers_of(hwnd), 1);
    // A late timer fires once, not once per period missed.
    AdvanceMilliseconds(10000);
    EXPECT_EQ(timers_of(hwnd), 2);
    // Setting the same id again restarts it.
    SetTimer(hwnd, 100, 2000);
    AdvanceMilliseconds(1500);
    EXPECT_EQ(SetTimer(hwnd, 100, 2000), 100u);
    AdvanceMilliseconds(1500);
    EXPECT_EQ(timers_of(hwnd), 2);
    AdvanceMilliseconds(500);
    EXPECT_EQ(timers_of(hwnd), 3);
    EXPECT_TRUE(KillTimer(hwnd, 100));
    EXPECT_FALSE(KillTimer(hwnd, 100));
    AdvanceMilliseconds(5000);
    EXPECT_EQ(timers_of(hwnd), 3);
    // A destroyed window's timers go with it.
    DestroyWindow(other);
    EXPECT_TRUE(host_.Timers().empty());
}

TEST_F(WindowManagerTest, SystemValuesAndBeeps) {
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), gdi::Rgb(255, 255, 255));
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);
    EXPECT_EQ(host_.BeepCount(), 0);
    MessageBeep(MB_OK);
    EXPECT_EQ(host_.BeepCount(), 1);
}

}  // namespace
}  // namespace platform::ui
