// Drives an "edit" window with a random sequence of the user's and the program's operations
// (typing any byte, Backspace, Delete, the caret keys with and without Shift, clicks, EM_SETSEL,
// EM_LIMITTEXT, WM_SETTEXT, cut, copy, paste, clear) and checks after each one that the
// selection lies inside the text, that the user's input never grows the text beyond the limit,
// and that text copied to the clipboard comes back unchanged through the toolkit's UTF-8.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/strings/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace platform::ui;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessHost* host = new HeadlessHost;
    HWND edit = CreateWindow("edit", "", WS_VISIBLE, 0, 0, 120, 20, nullptr, 1);
    Check(edit != nullptr);
    SetFocus(edit);
    Reader in{data, size};
    for (int step = 0; step < 200 && in.More(); ++step) {
        const EditModel* model = EditModelOf(edit);
        const std::size_t before = model->Text().size();
        const int limit = model->Limit();
        bool user_input = true;
        const std::uint8_t op = in.Byte();
        const unsigned shift = (op & 0x80) != 0 ? static_cast<unsigned>(kModShift) : 0u;
        switch (op & 0x0F) {
            case 0: host->Char(in.Byte()); break;
            case 1: host->Char(8); break;
            case 2: host->PressKey(VK_DELETE, shift); break;
            case 3: host->PressKey(VK_LEFT, shift); break;
            case 4: host->PressKey(VK_RIGHT, shift); break;
            case 5: host->PressKey(VK_HOME, shift); break;
            case 6: host->PressKey(VK_END, shift); break;
            case 7: {
                const int a = static_cast<std::int8_t>(in.Byte());
                const int b = static_cast<std::int8_t>(in.Byte());
                SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(a)), b);
                break;
            }
            case 8: SendMessage(edit, EM_LIMITTEXT, in.Byte() % 40, 0); user_input = false; break;
            case 9: {
                std::string text;
                for (int n = in.Byte() % 16; n > 0; --n) text.push_back(static_cast<char>(in.Byte()));
                SetWindowText(edit, text);
                user_input = false;
                break;
            }
            case 10: {
                SendMessage(edit, WM_COPY);
                const std::string selected = model->SelectedText();
                if (!selected.empty()) {
                    std::string back;
                    Check(OpenClipboard(nullptr));
                    Check(GetClipboardText(&back));
                    CloseClipboard();
                    Check(back == selected);
                }
                break;
            }
            case 11: SendMessage(edit, WM_CUT); break;
            case 12: SendMessage(edit, WM_PASTE); break;
            case 13: SendMessage(edit, WM_CLEAR); break;
            case 14: host->Click(edit, POINT{in.Byte() % 130, 5}, shift); break;
            default: {
                std::string text;
                for (int n = in.Byte() % 8; n > 0; --n) text.push_back(static_cast<char>(in.Byte()));
                Check(OpenClipboard(nullptr));
                EmptyClipboard();
                SetClipboardText(text);
                std::string back;
                Check(GetClipboardText(&back));
                CloseClipboard();
                Check(back == text);
                Check(platform::strings::Utf8ToCp1252(platform::strings::Cp1252ToUtf8(text)) == text);
                user_input = false;
                break;
            }
        }
        const std::size_t length = model->Text().size();
        Check(model->Anchor() >= 0 && static_cast<std::size_t>(model->Anchor()) <= length);
        Check(model->Caret() >= 0 && static_cast<std::size_t>(model->Caret()) <= length);
        if (user_input) Check(length <= before || length <= static_cast<std::size_t>(limit));
        Check(GetWindowText(edit) == model->Text());
    }
    DestroyWindow(edit);
    return 0;
}
