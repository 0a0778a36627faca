// Registration of the validating edit classes and the frame their procedures share.

#include <algorithm>
#include <cstring>

#include "controls/validate_edit.h"
#include "controls/validate_frame.h"
#include "platform/gdi/objects.h"
#include "platform/ui/clipboard.h"

namespace controls {
namespace ui = platform::ui;

namespace {

// Written only by the main thread's registration calls.
struct Registration {
    ui::WNDPROC edit_proc = nullptr;
    int edit_slots = 0;
    std::int16_t count = 0;
};
Registration g_registration;

}  // namespace

int RegisterValidateClasses(HINSTANCE instance, std::int32_t capture_only) {
    ui::WNDCLASS edit;
    if (!ui::GetClassInfo(nullptr, "edit", &edit)) return 3;
    if (g_registration.edit_proc == nullptr) {
        g_registration.edit_proc = edit.lpfnWndProc;
        g_registration.edit_slots = edit.window_slots;
    }
    if (capture_only != 0 || g_registration.count > 0) return 0;
    ui::WNDCLASS mine = edit;
    mine.hInstance = instance;
    mine.window_slots = edit.window_slots + 1;
    mine.class_slots = edit.class_slots;
    mine.lpfnWndProc = ValidateWndProc;
    mine.lpszClassName = kValidateClass;
    ui::RegisterClass(mine);
    mine.lpfnWndProc = ValidateNumWndProc;
    mine.lpszClassName = kValidateNumClass;
    ui::RegisterClass(mine);
    mine.lpfnWndProc = ValidateDateWndProc;
    mine.lpszClassName = kValidateDateClass;
    const bool third = ui::RegisterClass(mine);
    ++g_registration.count;
    return third ? 0 : 3;
}

void ReleaseValidateClasses() { --g_registration.count; }

int ValidateRegistrationCount() { return g_registration.count; }

namespace detail {

ui::WNDPROC EditProc() { return g_registration.edit_proc; }
int StateSlot() { return g_registration.edit_slots; }

ValidateState* StateOf(HWND hwnd) {
    return reinterpret_cast<ValidateState*>(ui::GetWindowSlot(hwnd, StateSlot()));
}

void SetState(HWND hwnd, std::unique_ptr<ValidateState> state) {
    std::unique_ptr<ValidateState> old(StateOf(hwnd));
    ui::SetWindowSlot(hwnd, StateSlot(), reinterpret_cast<LPARAM>(state.release()));
}

LRESULT CallEdit(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (EditProc() == nullptr) return ui::DefWindowProc(hwnd, message, wparam, lparam);
    return ui::CallWindowProc(EditProc(), hwnd, message, wparam, lparam);
}

void GetSelection(HWND hwnd, int* start, int* end) {
    const auto packed = static_cast<std::uint32_t>(CallEdit(hwnd, ui::EM_GETSEL, 0, 0));
    *start = static_cast<int>(packed & 0xFFFF);
    *end = static_cast<int>(packed >> 16);
}

void SetSelection(HWND hwnd, int start, int end) {
    CallEdit(hwnd, ui::EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void ShowText(HWND hwnd, const std::string& text) {
    CallEdit(hwnd, ui::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Beep() { ui::MessageBeep(ui::MB_OK); }

bool ShiftDown() { return ui::GetKeyState(ui::VK_SHIFT) < 0; }

bool ClipboardText(HWND hwnd, std::size_t limit, std::string* text) {
    if (!ui::IsClipboardFormatAvailable(ui::CF_TEXT) || !ui::OpenClipboard(hwnd)) return false;
    const bool got = ui::GetClipboardText(text);
    ui::CloseClipboard();
    if (!got) return false;
    // The clipboard text ends at its first NUL, as a C text does.
    if (const auto nul = text->find('\0'); nul != std::string::npos) text->resize(nul);
    if (text->size() > limit) text->resize(limit);
    return true;
}

LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
    if (buffer == 0 || static_cast<std::int64_t>(size) < 1) return kVemNoState;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return kVemDone;
}

LRESULT CountOut(std::size_t count, LPARAM out) {
    if (out == 0) return kVemNoState;
    *reinterpret_cast<std::int32_t*>(out) = static_cast<std::int32_t>(count);
    return kVemDone;
}

LRESULT RunFrame(const ClassHandlers& handlers, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ui::WM_CREATE) {
        auto* create = reinterpret_cast<ui::CREATESTRUCT*>(lparam);
        std::uint32_t style_word = create != nullptr ? create->style & 0xFFFF : 0;
        if (handlers.own_style_word && create != nullptr) {
            create->style &= ~ui::DWORD{0xFFFF};
            ui::SetWindowStyle(hwnd, ui::GetWindowStyle(hwnd) & ~ui::DWORD{0xFFFF});
        }
        const LRESULT result = CallEdit(hwnd, message, wparam, lparam);
        if (result == -1) return result;
        const std::string mask = create != nullptr && create->lpszName != nullptr ? create->lpszName : "";
        SetState(hwnd, handlers.create(hwnd, mask, style_word));
        CallEdit(hwnd, ui::WM_SETFONT,
                 static_cast<WPARAM>(platform::gdi::GetStockObject(platform::gdi::SYSTEM_FIXED_FONT).Id()), 1);
        ui::InvalidateRect(hwnd, nullptr, true);
        return result;
    }
    if (message == ui::WM_DESTROY) {
        SetState(hwnd, nullptr);
        return CallEdit(hwnd, message, wparam, lparam);
    }
    ValidateState* state = StateOf(hwnd);
    if (state == nullptr) {
        if (message == VEM_SETTIME || message == VEM_GETTIME) return 0;
        if (message >= VEM_GETENTEREDCOUNT && message <= VEM_GETLONG) return kVemNoState;
        return CallEdit(hwnd, message, wparam, lparam);
    }
    state->pass_on = false;
    LRESULT result = 0;
    const bool consumed = handlers.handle(hwnd, *state, message, wparam, lparam, &result);
    state = StateOf(hwnd);
    if (!consumed || (state != nullptr && state->pass_on)) return CallEdit(hwnd, message, wparam, lparam);
    return result;
}

}  // namespace detail

}  // namespace controls
