#pragma once
// What the three validating edit procedures share: the captured edit class, the state kept in the
// window slot behind the edit's own, and the frame that dispatches a message to a class's handler
// and hands the rest to the edit.

#include <memory>
#include <string>

#include "controls/validate_edit.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/window.h"

namespace controls::detail {

// The state of one control; each class derives its own.
struct ValidateState {
    virtual ~ValidateState() = default;
    // Set by a handler that wants the message handed on to the edit after all.
    bool pass_on = false;
};

// The edit class's procedure and slot count as captured by RegisterValidateClasses.
platform::ui::WNDPROC EditProc();
int StateSlot();

ValidateState* StateOf(HWND hwnd);
// Replaces the window's state (null: none); the old one is freed.
void SetState(HWND hwnd, std::unique_ptr<ValidateState> state);

LRESULT CallEdit(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The edit's selection as display positions (start, end).
void GetSelection(HWND hwnd, int* start, int* end);
void SetSelection(HWND hwnd, int start, int end);
// Shows a text through the edit's own WM_SETTEXT.
void ShowText(HWND hwnd, const std::string& text);
void Beep();
bool ShiftDown();
// The text on the clipboard, at most `limit` characters; false when there is none to be had.
bool ClipboardText(HWND hwnd, std::size_t limit, std::string* text);
// Printable characters of the code page: these are judged by the control itself, so that no
// character reaches the edit's own typing and slips past the mask.
inline bool IsPrintable(unsigned char c) { return platform::strings::IsCharPrintable(c); }
inline constexpr unsigned char kCtrlV = 22;
inline constexpr unsigned char kCtrlX = 24;
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A class's side of the frame.
struct ClassHandlers {
    // Builds the state at creation from the mask and the style word; null when it is refused.
    std::unique_ptr<ValidateState> (*create)(HWND hwnd, const std::string& mask, std::uint32_t style_word);
    // Handles a message; false when the class does not consume it.
    bool (*handle)(HWND hwnd, ValidateState& state, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    // Whether the low 16 bits of the style are the class's own, taken away before the edit sees them.
    bool own_style_word;
};

LRESULT RunFrame(const ClassHandlers& handlers, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Copies a text into a caller's buffer of `size` bytes, cut to size - 1 characters, with a NUL;
// 4 for a null buffer or a size below 1.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer);
// Writes a count of entered characters to a caller's 32-bit integer; 4 for a null pointer.
LRESULT CountOut(std::size_t count, LPARAM out);

}  // namespace controls::detail
