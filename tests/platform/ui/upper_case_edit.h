// The typing rule of the tests' upper-casing superclass of the edit, made in the manner of the
// validating edits: a typed letter is upper-cased by the superclass itself (through WM_SETTEXT and
// EM_SETSEL on the edit's procedure, as they do), a digit is swallowed with a beep, and anything
// else is the edit's own.
#pragma once

#include <string>

#include "platform/strings/cp1252.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace platform::ui {

enum class TypedChar { kPassedOn, kDigitRefused, kLetterUpperCased };

inline TypedChar UpperCaseTypedChar(WNDPROC edit_proc, HWND hwnd, UINT message, WPARAM wparam) {
    if (message != WM_CHAR) return TypedChar::kPassedOn;
    const auto c = static_cast<unsigned char>(wparam);
    if (c >= '0' && c <= '9') {
        MessageBeep(MB_OK);
        return TypedChar::kDigitRefused;
    }
    if (!strings::IsCharAlpha(c)) return TypedChar::kPassedOn;
    DWORD start = 0, end = 0;
    CallWindowProc(edit_proc, hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string text = GetWindowText(hwnd);
    text.replace(start, end - start, 1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    CallWindowProc(edit_proc, hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    CallWindowProc(edit_proc, hwnd, EM_SETSEL, start + 1, start + 1);
    return TypedChar::kLetterUpperCased;
}

}  // namespace platform::ui
