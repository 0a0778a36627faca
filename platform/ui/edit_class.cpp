// The system class "edit": messages over EditModel, the clipboard, the caret and painting.

#include "platform/ui/edit_class.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/objects.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

constexpr int kMargin = 2;

struct EditState {
    EditModel model;
    HFONT font;
    bool redraw = true;
    bool native_mouse = false;
    bool selecting = false;
};

// The state lives in the window's record rather than in a slot, so that no other window's slot
// value is ever taken for an edit's state.
EditState* StateOf(HWND hwnd) {
    const auto w = Find(hwnd);
    return w ? static_cast<EditState*>(w->edit_state) : nullptr;
}

HFONT FontFor(const EditState& s) {
    return s.font ? s.font : HFONT::From(gdi::GetStockObject(gdi::SYSTEM_FONT));
}

// The x of each boundary between characters, and the line height, in the edit's font.
struct Layout {
    std::vector<int> x;  // one per position 0..length
    int line_height = 0;
};

Layout Measure(const EditState& s) {
    Layout layout;
    HDC dc = GetDC(nullptr);
    const HFONT previous = dc->Select(FontFor(s));
    gdi::TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    layout.line_height = tm.tmHeight;
    const std::string& text = s.model.Text();
    layout.x.reserve(text.size() + 1);
    for (std::size_t i = 0; i <= text.size(); ++i) {
        SIZE extent;
        dc->GetTextExtentPoint32(std::string_view(text).substr(0, i), &extent);
        layout.x.push_back(kMargin + extent.cx);
    }
    dc->Select(previous);
    ReleaseDC(nullptr, dc);
    return layout;
}

int TextTop(HWND hwnd, int line_height) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max((client.Height() - line_height) / 2, 0);
}

int PositionAt(const EditState& s, int x) {
    const Layout layout = Measure(s);
    int best = 0;
    for (std::size_t i = 0; i < layout.x.size(); ++i) {
        if (std::abs(layout.x[i] - x) < std::abs(layout.x[static_cast<std::size_t>(best)] - x)) best = static_cast<int>(i);
    }
    return best;
}

void PlaceSystemCaret(HWND hwnd, const EditState& s) {
    if (GetFocus() != hwnd || CurrentCaret().hwnd != hwnd) return;
    const Layout layout = Measure(s);
    SetCaretPos(layout.x[static_cast<std::size_t>(s.model.Caret())], TextTop(hwnd, layout.line_height));
}

// After every change: the window redrawn, the host and, for a new text, the parent told.
void Changed(HWND hwnd, EditState& s, bool text_changed) {
    if (s.redraw) {
        InvalidateRect(hwnd, nullptr, true);
        PlaceSystemCaret(hwnd, s);
        if (Host* host = CurrentHost()) host->OnEditChanged(hwnd);
    }
    if (text_changed) NotifyParent(hwnd, EN_CHANGE);
}

void SyncWindowText(HWND hwnd, const EditState& s) {
    if (const auto w = Find(hwnd)) w->text = s.model.Text();
}

void Copy(HWND hwnd, const EditState& s) {
    if (!s.model.HasSelection() || !OpenClipboard(hwnd)) return;
    EmptyClipboard();
    SetClipboardText(s.model.SelectedText());
    CloseClipboard();
}

void Paste(HWND hwnd, EditState& s) {
    std::string text;
    if (!OpenClipboard(hwnd)) return;
    const bool got = IsClipboardFormatAvailable(CF_TEXT) && GetClipboardText(&text);
    CloseClipboard();
    if (!got) return;
    // A single line takes the clipboard text up to its first line break.
    text = text.substr(0, text.find_first_of("\r\n"));
    bool refused = false;
    if (s.model.ReplaceSelection(text, &refused)) {
        SyncWindowText(hwnd, s);
        Changed(hwnd, s, true);
    } else if (refused) {
        MessageBeep(MB_OK);
    }
}

void Cut(HWND hwnd, EditState& s) {
    if (!s.model.HasSelection()) return;
    Copy(hwnd, s);
    s.model.DeleteSelection();
    SyncWindowText(hwnd, s);
    Changed(hwnd, s, true);
}

void Paint(HWND hwnd, const EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd, &client);
    dc->FillRect(client, GetSysColorBrush(COLOR_WINDOW));
    const HFONT previous = dc->Select(FontFor(s));
    const Layout layout = Measure(s);
    const int top = TextTop(hwnd, layout.line_height);
    const std::string& text = s.model.Text();
    const int start = s.model.SelectionStart();
    const int end = s.model.SelectionEnd();
    dc->SetBkMode(gdi::TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->TextOut(layout.x[0], top, std::string_view(text).substr(0, static_cast<std::size_t>(start)));
    dc->TextOut(layout.x[static_cast<std::size_t>(end)], top, std::string_view(text).substr(static_cast<std::size_t>(end)));
    if (end > start) {
        dc->SetBkMode(gdi::OPAQUE);
        dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc->TextOut(layout.x[static_cast<std::size_t>(start)], top,
                    std::string_view(text).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    dc->Select(previous);
    EndPaint(hwnd, &ps);
}

int AsInt(std::uintptr_t value) {
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        auto state = std::make_unique<EditState>();
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        state->model.SetText(cs != nullptr && cs->lpszName != nullptr ? cs->lpszName : "");
        const auto w = Find(hwnd);
        if (!w || w->edit_state != nullptr) return w ? 0 : -1;
        w->edit_state = state.release();
        return 0;
    }
    EditState* s = StateOf(hwnd);
    if (s == nullptr) return DefWindowProc(hwnd, message, wparam, lparam);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (message) {
        case WM_DESTROY:
            if (const auto w = Find(hwnd)) w->edit_state = nullptr;
            delete s;
            return 0;
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lparam);
            s->model.SetText(text != nullptr ? text : "");
            SyncWindowText(hwnd, *s);
            Changed(hwnd, *s, true);
            return 1;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            SyncWindowText(hwnd, *s);
            return DefWindowProc(hwnd, message, wparam, lparam);
        case EM_GETSEL: {
            if (wparam != 0) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(s->model.SelectionStart());
            if (lparam != 0) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(s->model.SelectionEnd());
            return static_cast<LRESULT>(s->model.PackedSelection());
        }
        case EM_SETSEL:
            s->model.SetSelection(AsInt(wparam), AsInt(static_cast<std::uintptr_t>(lparam)));
            Changed(hwnd, *s, false);
            return 0;
        case EM_LIMITTEXT:
            s->model.SetLimit(AsInt(wparam));
            return 0;
        case EM_GETLIMITTEXT:
            return s->model.Limit();
        case EM_REPLACESEL: {
            const char* text = reinterpret_cast<const char*>(lparam);
            bool refused = false;
            if (s->model.ReplaceSelection(text != nullptr ? text : "", &refused)) {
                SyncWindowText(hwnd, *s);
                Changed(hwnd, *s, true);
            }
            return 0;
        }
        case WM_CHAR: {
            const auto c = static_cast<unsigned char>(wparam & 0xFF);
            if (c == 8) {
                if (s->model.Backspace()) {
                    SyncWindowText(hwnd, *s);
                    Changed(hwnd, *s, true);
                }
            } else if (c == 3) {
                Copy(hwnd, *s);
            } else if (c == 22) {
                Paste(hwnd, *s);
            } else if (c == 24) {
                Cut(hwnd, *s);
            } else if (strings::IsCharPrintable(c)) {
                bool refused = false;
                if (s->model.ReplaceSelection(std::string(1, static_cast<char>(c)), &refused)) {
                    SyncWindowText(hwnd, *s);
                    Changed(hwnd, *s, true);
                } else if (refused) {
                    MessageBeep(MB_OK);
                }
            }
            return 0;
        }
        case WM_KEYDOWN:
            switch (static_cast<int>(wparam)) {
                case VK_LEFT: s->model.MoveCaret(EditModel::Move::kLeft, shift); Changed(hwnd, *s, false); break;
                case VK_RIGHT: s->model.MoveCaret(EditModel::Move::kRight, shift); Changed(hwnd, *s, false); break;
                case VK_HOME: s->model.MoveCaret(EditModel::Move::kHome, shift); Changed(hwnd, *s, false); break;
                case VK_END: s->model.MoveCaret(EditModel::Move::kEnd, shift); Changed(hwnd, *s, false); break;
                case VK_DELETE:
                    if (shift) {
                        Cut(hwnd, *s);
                    } else if (s->model.DeleteForward()) {
                        SyncWindowText(hwnd, *s);
                        Changed(hwnd, *s, true);
                    }
                    break;
                case VK_INSERT:
                    if (shift) {
                        Paste(hwnd, *s);
                    } else if (control) {
                        Copy(hwnd, *s);
                    }
                    break;
                default:
                    break;
            }
            return 0;
        case WM_CUT:
            Cut(hwnd, *s);
            return 0;
        case WM_COPY:
            Copy(hwnd, *s);
            return 0;
        case WM_PASTE:
            Paste(hwnd, *s);
            return 0;
        case WM_CLEAR:
            if (s->model.DeleteSelection()) {
                SyncWindowText(hwnd, *s);
                Changed(hwnd, *s, true);
            }
            return 0;
        case WM_SETREDRAW:
            s->redraw = wparam != 0;
            DefWindowProc(hwnd, message, wparam, lparam);
            if (s->redraw) Changed(hwnd, *s, false);
            return 0;
        case WM_SETFONT:
            s->font = HFONT(static_cast<std::uint32_t>(wparam));
            if (lparam != 0) Changed(hwnd, *s, false);
            else if (Host* host = CurrentHost(); host && s->redraw) host->OnEditChanged(hwnd);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(s->font.Id());
        case WM_SETFOCUS: {
            const Layout layout = Measure(*s);
            CreateCaret(hwnd, HBITMAP(), 1, layout.line_height);
            PlaceSystemCaret(hwnd, *s);
            ShowCaret(hwnd);
            return 0;
        }
        case WM_KILLFOCUS:
            if (CurrentCaret().hwnd == hwnd) DestroyCaret();
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!s->native_mouse) {
                s->model.PlaceCaret(PositionAt(*s, GET_X_LPARAM(lparam)), (wparam & MK_SHIFT) != 0);
                s->selecting = true;
                SetCapture(hwnd);
                Changed(hwnd, *s, false);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (s->selecting && GetCapture() == hwnd) {
                s->model.PlaceCaret(PositionAt(*s, GET_X_LPARAM(lparam)), true);
                Changed(hwnd, *s, false);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->selecting) {
                s->selecting = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            s->selecting = false;
            return 0;
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

void internal::FreeEditState(void* state) { delete static_cast<EditState*>(state); }

const EditModel* EditModelOf(HWND hwnd) {
    const EditState* s = StateOf(hwnd);
    return s != nullptr ? &s->model : nullptr;
}

HFONT EditFontOf(HWND hwnd) {
    const EditState* s = StateOf(hwnd);
    return s != nullptr ? s->font : HFONT();
}

bool EditRedrawOn(HWND hwnd) {
    const EditState* s = StateOf(hwnd);
    return s == nullptr || s->redraw;
}

void SetEditNativeMouse(HWND hwnd, bool on) {
    if (EditState* s = StateOf(hwnd)) s->native_mouse = on;
}

void EditSelectionFromUser(HWND hwnd, int anchor, int caret) {
    EditState* s = StateOf(hwnd);
    if (s == nullptr) return;
    s->model.SetSelection(anchor, caret);
    PlaceSystemCaret(hwnd, *s);
}

}  // namespace platform::ui
