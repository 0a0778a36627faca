// The "edit" class: its model as a table of cases, the window's messages, the clipboard through
// the fake store, and a superclass that handles WM_CHAR itself and chains the rest.

#include <gtest/gtest.h>

#include "platform/gdi/image_surface.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/upper_case_edit.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

TEST(EditModel, CasesOfTypingSelectingAndDeleting) {
    struct Step {
        const char* what;
        std::function<void(EditModel&)> act;
        const char* text;
        int anchor;
        int caret;
    };
    auto type = [](const char* t) { return [t](EditModel& m) { m.ReplaceSelection(t, nullptr); }; };
    auto select = [](int a, int b) { return [a, b](EditModel& m) { m.SetSelection(a, b); }; };
    auto move = [](EditModel::Move mv, bool extend) { return [mv, extend](EditModel& m) { m.MoveCaret(mv, extend); }; };
    const Step steps[] = {
        {"typing", type("hello"), "hello", 5, 5},
        {"select all", select(0, -1), "hello", 0, 5},
        {"typing into a selection replaces it", type("J"), "J", 1, 1},
        {"more", type("ump"), "Jump", 4, 4},
        {"shift+home selects back", move(EditModel::Move::kHome, true), "Jump", 4, 0},
        {"left collapses to the start", move(EditModel::Move::kLeft, false), "Jump", 0, 0},
        {"shift+right twice", [](EditModel& m) { m.MoveCaret(EditModel::Move::kRight, true); m.MoveCaret(EditModel::Move::kRight, true); }, "Jump", 0, 2},
        {"right collapses to the end", move(EditModel::Move::kRight, false), "Jump", 2, 2},
        {"backspace", [](EditModel& m) { m.Backspace(); }, "Jmp", 1, 1},
        {"delete", [](EditModel& m) { m.DeleteForward(); }, "Jp", 1, 1},
        {"end", move(EditModel::Move::kEnd, false), "Jp", 2, 2},
        {"delete at the end does nothing", [](EditModel& m) { m.DeleteForward(); }, "Jp", 2, 2},
        {"a reversed selection keeps its caret", select(2, 0), "Jp", 2, 0},
        {"backspace removes the selection", [](EditModel& m) { m.Backspace(); }, "", 0, 0},
        {"backspace at the start does nothing", [](EditModel& m) { m.Backspace(); }, "", 0, 0},
        {"a selection beyond the text is clamped", [](EditModel& m) { m.SetText("abc"); m.SetSelection(1, 99); }, "abc", 1, 3},
        {"start -1 removes the selection", select(-1, 0), "abc", 3, 3},
    };
    EditModel m;
    for (const Step& s : steps) {
        s.act(m);
        EXPECT_EQ(m.Text(), s.text) << s.what;
        EXPECT_EQ(m.Anchor(), s.anchor) << s.what;
        EXPECT_EQ(m.Caret(), s.caret) << s.what;
    }
}

TEST(EditModel, TheLimitHoldsForInputButNotForSetText) {
    EditModel m;
    m.SetLimit(5);
    bool refused = false;
    EXPECT_TRUE(m.ReplaceSelection("abcdefg", &refused));
    EXPECT_EQ(m.Text(), "abcde") << "a paste keeps what fits";
    EXPECT_FALSE(refused);
    EXPECT_FALSE(m.ReplaceSelection("x", &refused));
    EXPECT_TRUE(refused);
    m.SetSelection(1, 3);
    EXPECT_TRUE(m.ReplaceSelection("XYZ", &refused)) << "replacing a selection frees its room";
    EXPECT_EQ(m.Text(), "aXYde");
    m.SetText("longer than five");
    EXPECT_EQ(m.Text(), "longer than five");
    m.SetLimit(0);
    EXPECT_EQ(m.Limit(), EditModel::kLargestLimit);
}

TEST(EditModel, SelectionPacksIntoTwo16BitWords) {
    EditModel m;
    m.SetLimit(0);
    m.SetText(std::string(70000, 'a'));
    m.SetSelection(3, 65535);
    EXPECT_EQ(m.PackedSelection(), 0xFFFF0003u);
    m.SetSelection(65535, 3);
    EXPECT_EQ(m.PackedSelection(), 0xFFFF0003u) << "start and end whatever the direction";
    m.SetSelection(3, 65536);
    EXPECT_EQ(m.PackedSelection(), 0xFFFFFFFFu) << "a position beyond 16 bits";
}

class EditWindowTest : public test_support::HeadlessUiTest {
protected:
    void SetUp() override {
        parent_ = CreateRecorder(300, 100);
        edit_ = CreateWindow("edit", "start", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, parent_, 42);
        ASSERT_NE(edit_, nullptr);
        SetFocus(edit_);
        test_support::RecordedMessages().clear();
    }
    int ChangeNotifications() const {
        int n = 0;
        for (const auto& m : test_support::MessagesOf(parent_)) {
            if (m.message == WM_COMMAND && HIWORD(m.wparam) == EN_CHANGE && LOWORD(m.wparam) == 42 &&
                LParamToHwnd(m.lparam) == edit_) {
                ++n;
            }
        }
        return n;
    }
    std::pair<DWORD, DWORD> Selection() const {
        DWORD start = 0, end = 0;
        SendMessage(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    HWND parent_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(EditWindowTest, TypingKeysAndTheChangeNotification) {
    EXPECT_EQ(GetWindowText(edit_), "start");
    EXPECT_EQ(SendMessage(edit_, EM_SETSEL, 0, -1), 0);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 5}));
    host_.TypeText("Caf\xE9!");
    EXPECT_EQ(GetWindowText(edit_), "Caf\xE9!") << "typed accented letters are printable input";
    EXPECT_EQ(ChangeNotifications(), 5);
    host_.TypeText("\b");
    EXPECT_EQ(GetWindowText(edit_), "Caf\xE9");
    host_.PressKey(VK_HOME, kModShift);
    EXPECT_EQ(SendMessage(edit_, EM_GETSEL), static_cast<LRESULT>(MAKELONG(0, 4)));
    host_.PressKey(VK_RIGHT);
    host_.PressKey(VK_RIGHT, kModShift);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{4, 4})) << "right collapsed to the end, then nothing beyond";
    host_.PressKey(VK_LEFT);
    host_.PressKey(VK_LEFT);
    host_.PressKey(VK_DELETE);
    EXPECT_EQ(GetWindowText(edit_), "Ca\xE9");
    // Control characters other than the clipboard's are not text.
    host_.Char('\r');
    host_.Char(0x1B);
    EXPECT_EQ(GetWindowText(edit_), "Ca\xE9");

    EXPECT_EQ(SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new")), 1);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 0}));
    const int before = ChangeNotifications();
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("newer"));
    EXPECT_EQ(ChangeNotifications(), before + 1);
}

TEST_F(EditWindowTest, TheLimitBeeps) {
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessage(edit_, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessage(edit_, EM_GETLIMITTEXT), 3);
    host_.TypeText("abcd");
    EXPECT_EQ(GetWindowText(edit_), "abc");
    EXPECT_EQ(host_.BeepCount(), 1);
}

TEST_F(EditWindowTest, CutCopyAndPasteGoThroughTheClipboard) {
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\x80 100"));
    SendMessage(edit_, EM_SETSEL, 0, 2);
    SendMessage(edit_, WM_CUT);
    EXPECT_EQ(GetWindowText(edit_), "100");
    ASSERT_TRUE(host_.Fake().Utf8Text().has_value());
    EXPECT_EQ(*host_.Fake().Utf8Text(), "\xE2\x82\xAC ") << "the toolkit's side holds UTF-8";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessage(edit_, EM_SETSEL, 3, 3);
    SendMessage(edit_, WM_PASTE);
    EXPECT_EQ(GetWindowText(edit_), "100\x80 ");
    // Keys: Ctrl+Insert copies, Shift+Delete cuts, Shift+Insert pastes; Ctrl+C, Ctrl+X, Ctrl+V.
    SendMessage(edit_, EM_SETSEL, 0, 3);
    host_.PressKey(VK_INSERT, kModControl);
    EXPECT_EQ(*host_.Fake().Utf8Text(), "100");
    host_.PressKey(VK_DELETE, kModShift);
    EXPECT_EQ(GetWindowText(edit_), "\x80 ");
    host_.PressKey(VK_END);
    host_.PressKey(VK_INSERT, kModShift);
    EXPECT_EQ(GetWindowText(edit_), "\x80 100");
    SendMessage(edit_, EM_SETSEL, 0, 1);
    host_.Char(24, kModControl);  // Ctrl+X
    host_.PressKey(VK_END);
    host_.Char(22, kModControl);  // Ctrl+V
    EXPECT_EQ(GetWindowText(edit_), " 100\x80");
    // A line break ends what a single line takes; WM_CLEAR deletes without the clipboard.
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardText("one\r\ntwo");
    CloseClipboard();
    SendMessage(edit_, EM_SETSEL, 0, -1);
    SendMessage(edit_, WM_PASTE);
    EXPECT_EQ(GetWindowText(edit_), "one");
    SendMessage(edit_, EM_SETSEL, 0, 1);
    SendMessage(edit_, WM_CLEAR);
    EXPECT_EQ(GetWindowText(edit_), "ne");
    std::string held;
    OpenClipboard(nullptr);
    GetClipboardText(&held);
    CloseClipboard();
    EXPECT_EQ(held, "one\r\ntwo");
}

TEST_F(EditWindowTest, ClickAndDragPlaceTheCaretAndSelect) {
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdefgh"));
    host_.Click(edit_, POINT{1, 5});
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 0}));
    host_.Drag(edit_, POINT{1, 5}, POINT{400, 5});
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 8})) << "dragging beyond the end selects to it";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(CurrentCaret().hwnd, edit_);
    EXPECT_TRUE(CurrentCaret().Visible());
    SetFocus(parent_);
    EXPECT_EQ(CurrentCaret().hwnd, nullptr) << "the caret goes with the focus";
}

TEST_F(EditWindowTest, RedrawOffHoldsBackTheRepaint) {
    host_.RunUntilIdle();
    SendMessage(edit_, WM_SETREDRAW, 0, 0);
    const int invalidations = host_.InvalidationCount();
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("quiet"));
    EXPECT_EQ(host_.InvalidationCount(), invalidations);
    EXPECT_FALSE(EditRedrawOn(edit_));
    SendMessage(edit_, WM_SETREDRAW, 1, 0);
    EXPECT_GT(host_.InvalidationCount(), invalidations);
    const gdi::Font font = gdi::Font::From(gdi::GetStockObject(gdi::SYSTEM_FIXED_FONT));
    SendMessage(edit_, WM_SETFONT, font.Id(), 1);
    EXPECT_EQ(SendMessage(edit_, WM_GETFONT), static_cast<LRESULT>(font.Id()));
    host_.RunUntilIdle();
    // The text was painted: some pixel of the back buffer is not the window colour.
    const gdi::ImageSurface* buffer = WindowBackBuffer(edit_);
    bool drawn = false;
    for (int x = 0; x < buffer->Width() && !drawn; ++x) {
        for (int y = 0; y < buffer->Height() && !drawn; ++y) drawn = buffer->GetPixel(x, y) != GetSysColor(COLOR_WINDOW);
    }
    EXPECT_TRUE(drawn);
}

// A superclass in the manner of the validating edits: it keeps a count in its own slot after the
// edit's, upper-cases every typed letter itself (through WM_SETTEXT and EM_SETSEL, as they do),
// swallows digits with a beep, and hands every other message to the edit's procedure.
WNDPROC g_edit_proc = nullptr;
int g_own_slot = 0;

LRESULT UpperProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const TypedChar typed = UpperCaseTypedChar(g_edit_proc, hwnd, message, wparam);
    if (typed == TypedChar::kLetterUpperCased) SetWindowSlot(hwnd, g_own_slot, GetWindowSlot(hwnd, g_own_slot) + 1);
    if (typed != TypedChar::kPassedOn) return 0;
    return CallWindowProc(g_edit_proc, hwnd, message, wparam, lparam);
}

TEST_F(EditWindowTest, ASuperclassHandlingCharactersKeepsTheModelConsistent) {
    WNDCLASS edit;
    ASSERT_TRUE(GetClassInfo(nullptr, "edit", &edit));
    g_edit_proc = edit.lpfnWndProc;
    g_own_slot = edit.window_slots;
    WNDCLASS upper = edit;
    upper.lpfnWndProc = UpperProc;
    upper.window_slots = edit.window_slots + 1;
    upper.lpszClassName = "Vtl-Test-Upper";
    RegisterClass(upper);
    HWND hwnd = CreateWindow("Vtl-Test-Upper", "", WS_CHILD | WS_VISIBLE, 0, 40, 200, 24, parent_, 43);
    ASSERT_NE(hwnd, nullptr);
    SetFocus(hwnd);
    host_.TypeText("ab1 c");
    EXPECT_EQ(GetWindowText(hwnd), "AB C");
    EXPECT_EQ(GetWindowSlot(hwnd, g_own_slot), 3);
    EXPECT_EQ(host_.BeepCount(), 1);
    host_.PressKey(VK_LEFT);
    host_.PressKey(VK_LEFT, kModShift);
    host_.TypeText("x");
    EXPECT_EQ(GetWindowText(hwnd), "ABXC") << "the typed letter replaced the selected blank";
    const EditModel* model = EditModelOf(hwnd);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Text(), "ABXC");
    EXPECT_EQ(model->Caret(), 3);
    host_.TypeText("\b");
    EXPECT_EQ(GetWindowText(hwnd), "ABC") << "Backspace went on to the edit";
    EXPECT_EQ(EditModelOf(parent_), nullptr) << "a window of another class has no model";
}

}  // namespace
}  // namespace platform::ui
