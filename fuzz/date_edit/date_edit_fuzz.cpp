// Drives a date edit, with a picture and style made from the input, through random typing, keys,
// scroll codes, clicks, selections, clipboard texts, VEM_SETDATA, WM_SETTEXT and VEM_SETTIME, and
// checks after each step that the shown text keeps its length and the stored value is a calendar
// date and time with the weekday of its date.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "controls/date_calendar.h"
#include "controls/validate_edit.h"
#include "fuzz/support/edit_fuzz_input.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace platform::ui;

void CheckValue(HWND edit) {
    int v[7] = {-1, -1, -1, -1, -1, -1, -1};
    SendMessage(edit, controls::VEM_GETTIME, 0, reinterpret_cast<LPARAM>(v));
    const int second = v[0], minute = v[1], hour = v[2], day = v[3], month = v[4], year = v[5], weekday = v[6];
    Check(second >= 0 && second <= 59 && minute >= 0 && minute <= 59 && hour >= 0 && hour <= 23);
    Check(year >= 1900 && year <= 9999 && month >= 0 && month <= 11);
    Check(day >= 1 && day <= controls::detail::MonthLength(month, year));
    Check(weekday == controls::detail::WeekdayOf(year, month, day));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessHost* host = new HeadlessHost;
    static const bool registered = controls::RegisterValidateClasses(nullptr, 0) == 0;
    Check(registered);
    fuzz_support::EditInputReader in{data, size};
    static const char kPictureChars[] = "dmyhtseDMYHTSE/:.- w_";
    std::string picture;
    for (int n = in.Byte() % 24; n > 0; --n) picture += kPictureChars[in.Byte() % (sizeof kPictureChars - 1)];
    const std::uint32_t style = static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte();
    HWND edit = CreateWindow(controls::kValidateDateClass, picture, WS_VISIBLE | (style & 0xFFFF), 0, 0, 300, 20, nullptr, 1);
    Check(edit != nullptr);
    SetFocus(edit);
    char probe[4];
    const bool stateful = SendMessage(edit, controls::VEM_GETMASK, sizeof probe, reinterpret_cast<LPARAM>(probe)) == 0;
    std::size_t length = GetWindowText(edit).size();
    static const char kTyped[] = "0123456789 012345 JFMASONDjfmasondSTWsmtwfx_/:";
    for (int step = 0; step < 120 && in.More(); ++step) {
        const std::uint8_t op = in.Byte();
        const unsigned shift = (op & 0x80) != 0 ? static_cast<unsigned>(kModShift) : 0u;
        switch (op & 0x1F) {
            case 0: case 1: case 2: case 3: host->Char(static_cast<unsigned char>(kTyped[in.Byte() % (sizeof kTyped - 1)])); break;
            case 4: host->Char(in.Byte()); break;
            case 5: host->PressKey(VK_BACK); break;
            case 6: host->PressKey(VK_DELETE, shift); break;
            case 7: host->PressKey(VK_INSERT, shift); break;
            case 8: host->PressKey(VK_LEFT, shift); break;
            case 9: host->PressKey(VK_RIGHT, shift); break;
            case 10: host->PressKey(VK_UP); break;
            case 11: host->PressKey(VK_DOWN); break;
            case 12: host->PressKey((op & 0x40) != 0 ? VK_HOME : VK_END, shift); break;
            case 13: SendMessage(edit, WM_VSCROLL, static_cast<WPARAM>(in.Byte() % 9), 0); break;
            case 14: host->Click(edit, {static_cast<int>(in.Byte() % 200), 5}, shift); break;
            case 15: {
                const int a = in.Byte() % 40;
                const int b = in.Byte() % 40;
                SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(a), b);
                break;
            }
            case 16: {
                fuzz_support::PutOnClipboard(edit, in.Text(100));
                break;
            }
            case 17: SendMessage(edit, WM_PASTE); break;
            case 18: SendMessage(edit, WM_CUT); break;
            case 19: {
                const std::string text = in.Text(40);
                SendMessage(edit, controls::VEM_SETDATA, 0, reinterpret_cast<LPARAM>(text.c_str()));
                break;
            }
            case 20: {
                const std::string text = in.Text(40);
                SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
                break;
            }
            case 21: {
                // A time as the C library gives it (any day from 1900 to 9999), or fields out of range.
                std::tm tm{};
                const long long days = (static_cast<long long>(in.Byte()) << 16 | in.Byte() << 8 | in.Byte()) % 2958101 - 25567;
                const std::time_t t = static_cast<std::time_t>(days * 86400 + in.Byte() * 337);
                gmtime_r(&t, &tm);
                if ((op & 0x40) != 0) tm.tm_mday += 31 + in.Byte() % 10;  // never a day of its month
                SendMessage(edit, controls::VEM_SETTIME, 0, reinterpret_cast<LPARAM>(&tm));
                break;
            }
            case 22: SetFocus(nullptr); SetFocus(edit); break;
            case 23: host->Char((op & 0x40) != 0 ? 22 : 24); break;
            case 24: {
                const std::string text = in.Text(30);
                if (SendMessage(edit, controls::VEM_SETMASK, 0, reinterpret_cast<LPARAM>(text.c_str())) == 0)
                    length = GetWindowText(edit).size();
                break;
            }
            default: {
                char buffer[64];
                SendMessage(edit, controls::VEM_GETDATA, in.Byte() % 64, reinterpret_cast<LPARAM>(buffer));
                break;
            }
        }
        if (!stateful) continue;
        const std::string shown = GetWindowText(edit);
        if (std::getenv("DATE_EDIT_TRACE")) std::fprintf(stderr, "op %02x picture [%s] shown [%s]\n", op, picture.c_str(), shown.c_str());
        Check(shown.size() == length);
        CheckValue(edit);
    }
    DestroyWindow(edit);
    return 0;
}
