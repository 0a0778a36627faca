// Drives a mask edit or a number edit, with a mask and style made from the input, through random
// typing, keys, selections, clipboard texts, VEM_SETDATA and WM_SETTEXT, and checks after each step
// that the shown text keeps the display length and, for the mask edit, that every entered
// character sits at an input position whose placeholder takes it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/validate_edit.h"
#include "fuzz/support/edit_fuzz_input.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace platform::ui;

bool Takes(char placeholder, unsigned char c) {
    using platform::strings::IsCharAlpha;
    using platform::strings::IsCharAlphaNumeric;
    switch (placeholder) {
        case '#': return c >= '0' && c <= '9';
        case '@': return IsCharAlpha(c);
        case '$': return IsCharAlpha(c) && !(c >= 'A' && c <= 'Z');
        case '!': return IsCharAlpha(c) && !(c >= 'a' && c <= 'z');
        case '%': return IsCharAlphaNumeric(c);
        case '|': return IsCharAlphaNumeric(c) && !(c >= 'A' && c <= 'Z');
        case '?': return IsCharAlphaNumeric(c) && !(c >= 'a' && c <= 'z');
        default: return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessHost* host = new HeadlessHost;
    static const bool registered = controls::RegisterValidateClasses(nullptr, 0) == 0;
    Check(registered);
    fuzz_support::EditInputReader in{data, size};
    const bool number = (in.Byte() & 1) != 0;
    std::string mask;
    std::uint32_t style = 0;
    if (number) {
        const int integer_places = 1 + in.Byte() % 30;
        const int decimal_places = in.Byte() % 6;
        style = static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte();
        mask.assign(static_cast<std::size_t>(integer_places), '#');
        if (decimal_places > 0) mask += '.' + std::string(static_cast<std::size_t>(decimal_places), '#');
    } else {
        static const char kMaskChars[] = "#@$!%|?>^-() /:a";
        for (int n = 1 + in.Byte() % 24; n > 0; --n) mask += kMaskChars[in.Byte() % (sizeof kMaskChars - 1)];
    }
    HWND edit = CreateWindow(number ? controls::kValidateNumClass : controls::kValidateClass, mask, WS_VISIBLE | (style & 0xFFFF), 0,
                             0, 200, 20, nullptr, 1);
    Check(edit != nullptr);
    SetFocus(edit);
    char probe[4];
    const bool stateful = SendMessage(edit, controls::VEM_GETMASK, sizeof probe, reinterpret_cast<LPARAM>(probe)) == 0;
    const std::string shown_at_start = GetWindowText(edit);
    // The mask edit's placeholders by display position.
    std::string placeholders;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '^' && i + 1 < mask.size()) {
            placeholders += '\0';
            ++i;
        } else {
            placeholders += std::string("#@$!%|?>").find(mask[i]) != std::string::npos ? mask[i] : '\0';
        }
    }
    for (int step = 0; step < 100 && in.More(); ++step) {
        const std::uint8_t op = in.Byte();
        const unsigned shift = (op & 0x80) != 0 ? static_cast<unsigned>(kModShift) : 0u;
        switch (op & 0x0F) {
            case 0: host->Char(in.Byte()); break;
            case 1: host->PressKey(VK_BACK); break;
            case 2: host->PressKey(VK_DELETE, shift); break;
            case 3: host->PressKey(VK_INSERT, shift); break;
            case 4: host->PressKey(VK_LEFT, shift); break;
            case 5: host->PressKey(VK_END, shift); break;
            case 6: {
                const int a = in.Byte() % 100;
                const int b = in.Byte() % 100;
                SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(a), b);
                break;
            }
            case 7: {
                fuzz_support::PutOnClipboard(edit, in.Text(120));
                break;
            }
            case 8: SendMessage(edit, WM_PASTE); break;
            case 9: SendMessage(edit, WM_CUT); break;
            case 10: {
                const std::string text = in.Text(40);
                SendMessage(edit, controls::VEM_SETDATA, 0, reinterpret_cast<LPARAM>(text.c_str()));
                break;
            }
            case 11: {
                const std::string text = in.Text(40);
                SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
                break;
            }
            case 12: SetFocus(nullptr); SetFocus(edit); break;
            case 13: host->Char(in.Byte() % 2 ? 22 : 24); break;
            default: {
                double d;
                SendMessage(edit, controls::VEM_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&d));
                break;
            }
        }
        if (!stateful) continue;
        const std::string shown = GetWindowText(edit);
        if (std::getenv("VALIDATE_EDIT_TRACE")) std::fprintf(stderr, "op %02x mask [%s] shown [%s]\n", op, mask.c_str(), shown.c_str());
        Check(shown.size() == shown_at_start.size());
        if (!number) {
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (placeholders[i] == '\0') Check(shown[i] == shown_at_start[i]);
                else Check(shown[i] == '_' || Takes(placeholders[i], static_cast<unsigned char>(shown[i])));
            }
        }
    }
    DestroyWindow(edit);
    return 0;
}
