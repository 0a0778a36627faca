// The mask edit: typed input, keys, clipboard and the VEM_ messages against masks, as one table
// of cases, each starting from a fresh control.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/host.h"
#include "tests/controls/validate_edit_fixture.h"

namespace controls {
namespace {

namespace ui = platform::ui;

using MaskEdit = ValidateEditTest;

TEST_F(MaskEdit, CasesOfTypingKeysClipboardAndMessages) {
    struct Case {
        const char* what;
        const char* mask;
        std::function<void(ui::HeadlessHost&, HWND)> act;
        const char* shown;
        const char* data;
        int beeps;
    };
    auto type = [](const char* t) { return [t](ui::HeadlessHost& h, HWND) { h.TypeText(t); }; };
    const Case cases[] = {
        {"the template", "(###) ###-####", type(""), "(___) ___-____", "", 0},
        {"ten digits fill it over the literals", "(###) ###-####", type("5551234567"), "(555) 123-4567",
         "5551234567", 0},
        {"a digit behind an empty position goes to the first empty one", "###-###",
         [](ui::HeadlessHost& h, HWND w) { Select(w, 5, 5); h.TypeText("7"); }, "7__-___", "7", 0},
        {"a refused character beeps", "##", type("a1"), "1_", "1", 1},
        {"insert mode: a full mask beeps", "###",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("123"); Select(w, 1, 1); h.TypeText("9"); }, "123", "123", 1},
        {"insert mode: typing inside shifts the rest", "####",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("123"); Select(w, 1, 1); h.TypeText("9"); }, "1923", "1923", 0},
        {"overtype replaces the character under the caret", "###",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("123"); h.PressKey(ui::VK_INSERT); Select(w, 1, 1); h.TypeText("9"); },
         "193", "193", 0},
        {"typing over a selection", "#####",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("12345"); Select(w, 1, 3); h.TypeText("9"); }, "1945_", "1945", 0},
        {"! upper-cases", "!!!", type("abc"), "ABC", "ABC", 0},
        {"$ lower-cases", "$$$", type("ABC"), "abc", "abc", 0},
        {"? takes letters and digits, upper-cased", "???", type("a1b"), "A1B", "A1B", 0},
        {"| lower-cases letters and digits", "|||", type("A1b"), "a1b", "a1b", 0},
        {"@ takes letters as typed, no digits", "@@", type("a1B"), "aB", "aB", 1},
        {"% and > ", "%>", type("-a?"), "a?", "a?", 1},
        {"a code page letter is a letter", "@", type("\xE9"), "\xE9", "\xE9", 0},
        {"a code page letter is not a digit", "#", type("\xE9"), "_", "", 1},
        {"^ escapes a placeholder", "^##", type("5"), "#5", "5", 0},
        {"^^ shows a caret", "^^#", type(""), "^_", "", 0},
        {"backspace removes the character before the caret", "###",
         [](ui::HeadlessHost& h, HWND) { h.TypeText("123\b"); }, "12_", "12", 0},
        {"backspace over a literal", "#-#",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("12"); Select(w, 2, 2); h.TypeText("\b"); }, "2-_", "2", 0},
        {"delete moves the rest forward", "####",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("1234"); Select(w, 1, 1); h.PressKey(ui::VK_DELETE); }, "134_",
         "134", 0},
        {"delete that would move letters onto digits changes nothing, silently", "##$$",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("12ab"); Select(w, 0, 0); h.PressKey(ui::VK_DELETE); }, "12ab",
         "12ab", 0},
        {"delete behind the last entered does nothing", "###",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("1"); Select(w, 2, 2); h.PressKey(ui::VK_DELETE); }, "1__", "1", 0},
        {"paste into the first empty position", "(###) ###",
         [](ui::HeadlessHost& h, HWND w) { PutOnClipboard(w, "1234"); h.PressKey(ui::VK_INSERT, ui::kModShift); },
         "(123) 4__", "1234", 0},
        {"a paste that does not fit beeps and changes nothing", "###",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("12"); PutOnClipboard(w, "34"); ui::SendMessage(w, ui::WM_PASTE); },
         "12_", "12", 1},
        {"a paste of a refused character beeps", "###",
         [](ui::HeadlessHost&, HWND w) { PutOnClipboard(w, "1x"); ui::SendMessage(w, ui::WM_PASTE); }, "___", "", 1},
        {"paste takes at most 80 characters and overtype drops what is behind the last position", "###",
         [](ui::HeadlessHost& h, HWND w) { h.PressKey(ui::VK_INSERT); PutOnClipboard(w, "12345"); ui::SendMessage(w, ui::WM_PASTE); },
         "123", "123", 0},
        {"cut removes the selection and moves the rest", "####",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("1234"); Select(w, 0, 2); h.PressKey(ui::VK_DELETE, ui::kModShift); },
         "34__", "34", 0},
        {"cut that does not fit changes nothing", "#$",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("1a"); Select(w, 0, 1); ui::SendMessage(w, ui::WM_CUT); }, "1a", "1a", 0},
        {"WM_SETTEXT takes printable characters at the input positions", "(###) ###",
         [](ui::HeadlessHost&, HWND w) { ui::SetWindowText(w, "(12_) 34"); }, "(123) 4__", "1234", 0},
        {"WM_SETTEXT with an empty text empties", "###",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("12"); ui::SetWindowText(w, ""); }, "___", "", 0},
        {"VEM_SETDATA drops what is beyond the last position", "##",
         [](ui::HeadlessHost&, HWND w) { EXPECT_EQ(Send(w, VEM_SETDATA, 0, "123"), kVemDone); }, "12", "12", 0},
        {"VEM_SETDATA refuses what does not fit", "##",
         [](ui::HeadlessHost& h, HWND w) { h.TypeText("9"); EXPECT_EQ(Send(w, VEM_SETDATA, 0, "1a"), kVemDoesNotFit); },
         "9_", "9", 0},
        {"ctrl+v pastes and ctrl+x cuts through the mask", "#-#",
         [](ui::HeadlessHost& h, HWND w) { PutOnClipboard(w, "12"); h.Char(22); Select(w, 0, 1); h.Char(24); }, "2-_", "2", 0},
        {"ctrl characters go to the edit, 127 is swallowed", "##",
         [](ui::HeadlessHost& h, HWND) { h.Char(127); h.TypeText("1"); }, "1_", "1", 0},
    };
    for (const Case& c : cases) {
        HWND w = Create(kValidateClass, c.mask);
        ASSERT_NE(w, nullptr) << c.what;
        const int beeps = host_.BeepCount();
        c.act(host_, w);
        EXPECT_EQ(Text(w), c.shown) << c.what;
        EXPECT_EQ(Data(w), c.data) << c.what;
        EXPECT_EQ(host_.BeepCount() - beeps, c.beeps) << c.what;
        ui::DestroyWindow(w);
    }
}

TEST_F(MaskEdit, MessagesAnswerAsTheTableSays) {
    HWND w = Create(kValidateClass, "(###) ###-####");
    host_.TypeText("5551234567");
    EXPECT_EQ(Entered(w), 10);
    EXPECT_EQ(Data(w), "5551234567");
    char one[1] = {'x'};
    EXPECT_EQ(Send(w, VEM_GETDATA, 1, one), kVemDone);
    EXPECT_EQ(one[0], '\0') << "size 1 writes only the NUL";
    EXPECT_EQ(Send(w, VEM_GETDATA, 0, one), kVemNoState);
    EXPECT_EQ(Send(w, VEM_GETDATA, 8, nullptr), kVemNoState);
    EXPECT_EQ(Send(w, VEM_GETENTEREDCOUNT, 0, nullptr), kVemNoState);
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, nullptr), kVemNoState);
    char mask[6];
    EXPECT_EQ(Send(w, VEM_GETMASK, sizeof mask, mask), kVemDone);
    EXPECT_STREQ(mask, "(###)");
    EXPECT_EQ(Send(w, VEM_GETDOUBLE, 0, nullptr), 0) << "not the mask edit's: the edit answers";

    // 80 placeholders are refused and the old mask stays; 79 are taken; the insert mode survives.
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, std::string(80, '#').c_str()), kVemMaskRefused);
    EXPECT_EQ(Text(w), "(555) 123-4567");
    host_.PressKey(ui::VK_INSERT);  // overtype
    // Built by appending: g++ 12 at -O2 takes a temporary string plus a literal for an overrun.
    std::string long_mask(79, '#'), long_text(79, '_');
    long_mask += "^#";
    long_text += '#';
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, long_mask.c_str()), kVemDone);
    EXPECT_EQ(Text(w), long_text);
    EXPECT_EQ(Entered(w), 0);
    EXPECT_EQ(ui::SendMessage(w, ui::EM_GETLIMITTEXT), 80);
    Send(w, VEM_SETMASK, 0, "###");
    host_.TypeText("123");
    Select(w, 0, 0);
    host_.TypeText("9");
    EXPECT_EQ(Text(w), "923") << "overtype carried over the new mask";
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, nullptr), kVemMaskRefused);
}

TEST_F(MaskEdit, CutPutsTheShownSelectionOnTheClipboard) {
    HWND w = Create(kValidateClass, "##-##");
    host_.TypeText("1234");
    Select(w, 1, 4);
    ui::SendMessage(w, ui::WM_CUT);
    EXPECT_EQ(Text(w), "14-__");
    std::string clip;
    ASSERT_TRUE(ui::OpenClipboard(w));
    EXPECT_TRUE(ui::GetClipboardText(&clip));
    ui::CloseClipboard();
    EXPECT_EQ(clip, "2-3");
}

}  // namespace
}  // namespace controls
