#pragma once
// A headless window host with the validating edit classes registered, and small helpers to send
// the controls' messages.

#include <cstdint>
#include <string>

#include "controls/validate_edit.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace controls {

class ValidateEditTest : public test_support::HeadlessUiTest {
protected:
    ValidateEditTest() { RegisterValidateClasses(nullptr, 0); }

    HWND Create(const char* class_name, const std::string& mask, platform::ui::DWORD style = 0) {
        HWND hwnd = platform::ui::CreateWindow(class_name, mask, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | style,
                                               0, 0, 300, 24, parent_, 1);
        platform::ui::SetFocus(hwnd);
        return hwnd;
    }
    static std::string Text(HWND hwnd) { return platform::ui::GetWindowText(hwnd); }
    static LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, const void* lparam) {
        return platform::ui::SendMessage(hwnd, message, wparam, reinterpret_cast<LPARAM>(lparam));
    }
    static std::string Data(HWND hwnd) {
        char buffer[128] = {};
        Send(hwnd, VEM_GETDATA, sizeof buffer, buffer);
        return buffer;
    }
    static int Entered(HWND hwnd) {
        std::int32_t n = -1;
        Send(hwnd, VEM_GETENTEREDCOUNT, 0, &n);
        return n;
    }
    static void Select(HWND hwnd, int start, int end) { platform::ui::SendMessage(hwnd, platform::ui::EM_SETSEL, start, end); }
    static void PutOnClipboard(HWND hwnd, const std::string& text) {
        platform::ui::OpenClipboard(hwnd);
        platform::ui::EmptyClipboard();
        platform::ui::SetClipboardText(text);
        platform::ui::CloseClipboard();
    }

    HWND parent_ = CreateRecorder(400, 100);
};

}  // namespace controls
