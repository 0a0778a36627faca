#include "platform/ui/wx/wx_windows.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_host.h"

namespace platform::ui {

unsigned ModifiersOf(const wxKeyboardState& state) {
    unsigned m = 0;
    if (state.ShiftDown()) m |= kModShift;
    if (state.RawControlDown()) m |= kModControl;
    if (state.AltDown()) m |= kModAlt;
    return m;
}

int VirtualKeyOf(int key) {
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
    if (key >= WXK_F1 && key <= WXK_F12) return VK_F1 + (key - WXK_F1);
    switch (key) {
        case WXK_BACK: return VK_BACK;
        case WXK_TAB: return VK_TAB;
        case WXK_RETURN: case WXK_NUMPAD_ENTER: return VK_RETURN;
        case WXK_ESCAPE: return VK_ESCAPE;
        case WXK_SPACE: return VK_SPACE;
        case WXK_DELETE: case WXK_NUMPAD_DELETE: return VK_DELETE;
        case WXK_SHIFT: return VK_SHIFT;
        case WXK_CONTROL: return VK_CONTROL;
        case WXK_ALT: return VK_MENU;
        case WXK_LEFT: case WXK_NUMPAD_LEFT: return VK_LEFT;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return VK_RIGHT;
        case WXK_UP: case WXK_NUMPAD_UP: return VK_UP;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: return VK_DOWN;
        case WXK_HOME: case WXK_NUMPAD_HOME: return VK_HOME;
        case WXK_END: case WXK_NUMPAD_END: return VK_END;
        case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
        case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
        case WXK_INSERT: case WXK_NUMPAD_INSERT: return VK_INSERT;
        default: return 0;
    }
}

int WxKeyOf(int virtual_key) {
    if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9')) return virtual_key;
    if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return WXK_F1 + (virtual_key - VK_F1);
    switch (virtual_key) {
        case VK_BACK: return WXK_BACK;
        case VK_TAB: return WXK_TAB;
        case VK_RETURN: return WXK_RETURN;
        case VK_ESCAPE: return WXK_ESCAPE;
        case VK_SPACE: return WXK_SPACE;
        case VK_DELETE: return WXK_DELETE;
        case VK_LEFT: return WXK_LEFT;
        case VK_RIGHT: return WXK_RIGHT;
        case VK_UP: return WXK_UP;
        case VK_DOWN: return WXK_DOWN;
        case VK_HOME: return WXK_HOME;
        case VK_END: return WXK_END;
        case VK_PRIOR: return WXK_PAGEUP;
        case VK_NEXT: return WXK_PAGEDOWN;
        case VK_INSERT: return WXK_INSERT;
        default: return 0;
    }
}

wxStockCursor StockCursorOf(int shape) {
    switch (shape) {
        case IDC_ARROW: return wxCURSOR_ARROW;
        case IDC_IBEAM: return wxCURSOR_IBEAM;
        case IDC_WAIT: return wxCURSOR_WAIT;
        case IDC_CROSS: return wxCURSOR_CROSS;
        case IDC_SIZEWE: return wxCURSOR_SIZEWE;
        case IDC_SIZENS: return wxCURSOR_SIZENS;
        case IDC_SIZEALL: return wxCURSOR_SIZING;
        case IDC_HAND: return wxCURSOR_HAND;
        default: return wxCURSOR_NONE;
    }
}

int CharByteOf(const wxKeyEvent& event) {
    const wxChar unicode = event.GetUnicodeKey();
    if (unicode == WXK_NONE) return -1;
    // Ctrl with a letter arrives as the letter's control character (Ctrl+C is 3).
    if (event.RawControlDown() && !event.AltDown()) {
        if (unicode >= 'a' && unicode <= 'z') return unicode - 'a' + 1;
        if (unicode >= 'A' && unicode <= 'Z') return unicode - 'A' + 1;
    }
    return strings::Cp1252FromCodePoint(static_cast<char32_t>(unicode));
}

namespace {

unsigned MouseModifiers(const wxMouseEvent& event) {
    unsigned m = 0;
    if (event.ShiftDown()) m |= kModShift;
    if (event.RawControlDown()) m |= kModControl;
    if (event.AltDown()) m |= kModAlt;
    return m;
}

// The keys held down, to tell the toolkit's auto-repeated key downs from first ones (wx's own
// flag for it is set on Windows only). The GUI thread's alone.
std::set<int>& KeysDown() {
    static std::set<int> keys;
    return keys;
}

void SendKey(WxHost* host, HWND hwnd, UINT message, const wxKeyEvent& event) {
    const int vk = VirtualKeyOf(event.GetKeyCode());
    if (vk == 0) return;
    bool was_down = false;
    if (message == WM_KEYDOWN) {
        was_down = !KeysDown().insert(vk).second;
    } else {
        KeysDown().erase(vk);
    }
    DeliverKey(hwnd, message, static_cast<WPARAM>(vk), KeyData(vk, 1, message == WM_KEYUP, was_down), ModifiersOf(event));
    host->CheckNestedLoops();
}

}  // namespace

bool IsCoreNative(wxWindow* window) {
    for (wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (dynamic_cast<NativeWindow*>(w) != nullptr) return true;
        if (w->IsTopLevel()) break;
    }
    return false;
}

// ---- CoreWindow ----

CoreWindow::CoreWindow(WxHost* host, HWND hwnd, wxWindow* parent, const wxRect& rect, long style)
    : host_(host), hwnd_(hwnd) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), style | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
    SetClientSize(rect.GetSize());
    Bind(wxEVT_PAINT, &CoreWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CoreWindow::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CoreWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CoreWindow::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CoreWindow::OnChar, this);
    Bind(wxEVT_LEFT_DOWN, &CoreWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CoreWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &CoreWindow::OnMouse, this);
    Bind(wxEVT_SET_FOCUS, &CoreWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CoreWindow::OnKillFocus, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CoreWindow::OnCaptureLost, this);
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                      wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                      wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(type, &CoreWindow::OnScroll, this);
    }
}

CoreWindow::~CoreWindow() {
    if (HasCapture()) ReleaseMouse();
    // wx destroys the window (its frame was closed): the core window goes with it.
    if (HWND hwnd = hwnd_) {
        hwnd_ = nullptr;
        SetNativeOf(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
}

void CoreWindow::ShowScrollBar(int bar) {
    if (hwnd_ == nullptr) return;
    const ScrollBarState s = ScrollBar(hwnd_, bar);
    const int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
    // The window's own style says whether it has the bar (wx answers HasScrollbar only for a
    // bar it shows).
    if (!HasFlag(bar == SB_HORZ ? wxHSCROLL : wxVSCROLL)) return;
    if (s.Shown()) {
        SetScrollbar(orient, s.position - s.min, 1, s.max - s.min + 1, true);
    } else {
        SetScrollbar(orient, 0, 0, 0, true);
    }
}

void CoreWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (hwnd_ == nullptr) return;
    painting_ = true;
    PaintIfInvalid(hwnd_);
    painting_ = false;
    if (hwnd_ == nullptr) return;
    const gdi::ImageSurface* buffer = WindowBackBuffer(hwnd_);
    if (buffer != nullptr) {
        RECT area{0, 0, buffer->Width(), buffer->Height()};
        std::vector<std::uint8_t> rgb = buffer->CopyRgb(&area);
        if (!area.IsEmpty()) {
            // wxImage frees what it is given with free().
            auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
            std::memcpy(data, rgb.data(), rgb.size());
            const wxImage image(area.Width(), area.Height(), data);
            dc.DrawBitmap(wxBitmap(image), 0, 0, false);
        }
    }
    const CaretState caret = CurrentCaret();
    if (caret.hwnd == hwnd_ && caret.Visible()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(caret.position.x, caret.position.y, caret.width, caret.height);
    }
    host_->CheckNestedLoops();
}

void CoreWindow::OnSize(wxSizeEvent& event) {
    if (hwnd_ == nullptr) return;
    const wxSize size = GetClientSize();
    RECT client;
    platform::ui::GetClientRect(hwnd_, &client);
    if (size.x != client.Width() || size.y != client.Height()) ResizedByUser(hwnd_, size.x, size.y);
    event.Skip();
}

void CoreWindow::OnKeyDown(wxKeyEvent& event) {
    if (hwnd_ != nullptr) SendKey(host_, hwnd_, WM_KEYDOWN, event);
    event.Skip();  // wx then makes the character event
}

void CoreWindow::OnKeyUp(wxKeyEvent& event) {
    if (hwnd_ != nullptr) SendKey(host_, hwnd_, WM_KEYUP, event);
}

void CoreWindow::OnChar(wxKeyEvent& event) {
    if (hwnd_ == nullptr) return;
    const int c = CharByteOf(event);
    if (c < 0) return;
    DeliverKey(hwnd_, WM_CHAR, static_cast<WPARAM>(c), KeyData(VirtualKeyOf(event.GetKeyCode()), 1, false, false),
               ModifiersOf(event));
    host_->CheckNestedLoops();
}

void CoreWindow::OnMouse(wxMouseEvent& event) {
    if (hwnd_ == nullptr) return;
    UINT message = WM_MOUSEMOVE;
    if (event.GetEventType() == wxEVT_LEFT_DOWN) message = WM_LBUTTONDOWN;
    if (event.GetEventType() == wxEVT_LEFT_UP) message = WM_LBUTTONUP;
    DeliverMouse(hwnd_, message, POINT{event.GetX(), event.GetY()}, MouseModifiers(event),
                 message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && event.LeftIsDown()));
    host_->CheckNestedLoops();
}

void CoreWindow::OnFocus(wxFocusEvent& event) {
    if (hwnd_ != nullptr) FocusMovedByUser(hwnd_);
    event.Skip();
}

void CoreWindow::OnKillFocus(wxFocusEvent& event) {
    if (hwnd_ != nullptr && platform::ui::GetFocus() == hwnd_ && !IsCoreNative(event.GetWindow())) FocusMovedByUser(nullptr);
    event.Skip();
}

void CoreWindow::OnScroll(wxScrollWinEvent& event) {
    if (hwnd_ == nullptr) return;
    const int bar = event.GetOrientation() == wxHORIZONTAL ? SB_HORZ : SB_VERT;
    const ScrollBarState s = ScrollBar(hwnd_, bar);
    const wxEventType type = event.GetEventType();
    int code = SB_ENDSCROLL;
    int position = 0;
    if (type == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = SB_THUMBTRACK, position = s.min + event.GetPosition();
    else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) code = SB_THUMBPOSITION, position = s.min + event.GetPosition();
    // The toolkit's moves to the ends become thumb positions there, so that codes 6 and 7 keep
    // the meaning the chart gives them.
    else if (type == wxEVT_SCROLLWIN_TOP) code = SB_THUMBPOSITION, position = s.min;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) code = SB_THUMBPOSITION, position = s.max;
    const HWND hwnd = hwnd_;
    SendMessage(hwnd, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                MAKELONG(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(position)), 0);
    // The bar shows what the core holds, whatever the toolkit moved by itself.
    if (IsWindow(hwnd)) ShowScrollBar(bar);
    host_->CheckNestedLoops();
}

void CoreWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (hwnd_ != nullptr && platform::ui::GetCapture() == hwnd_) platform::ui::ReleaseCapture();
}

// ---- EditWindow ----

EditWindow::EditWindow(WxHost* host, HWND hwnd, wxWindow* parent, const wxRect& rect, bool spin)
    : wxPanel(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxNO_BORDER), host_(host), hwnd_(hwnd) {
    SetNativeOf(hwnd, static_cast<NativeWindow*>(this));
    SetEditNativeMouse(hwnd, true);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    text_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    sizer->Add(text_, 1, wxEXPAND);
    if (spin) {
        spin_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin_->SetRange(0, 2);
        spin_->SetValue(1);
        sizer->Add(spin_, 0, wxEXPAND);
        spin_->Bind(wxEVT_SPIN_UP, &EditWindow::OnSpin, this);
        spin_->Bind(wxEVT_SPIN_DOWN, &EditWindow::OnSpin, this);
    }
    SetSizer(sizer);
    SetClientSize(rect.GetSize());
    Layout();
    text_->Bind(wxEVT_KEY_DOWN, &EditWindow::OnKeyDown, this);
    text_->Bind(wxEVT_KEY_UP, &EditWindow::OnKeyUp, this);
    text_->Bind(wxEVT_CHAR, &EditWindow::OnChar, this);
    text_->Bind(wxEVT_LEFT_DOWN, &EditWindow::OnLeftDown, this);
    text_->Bind(wxEVT_LEFT_UP, &EditWindow::OnLeftUp, this);
    text_->Bind(wxEVT_MOTION, &EditWindow::OnMotion, this);
    text_->Bind(wxEVT_SET_FOCUS, &EditWindow::OnFocus, this);
    text_->Bind(wxEVT_KILL_FOCUS, &EditWindow::OnKillFocus, this);
    // The model is the text: the control's own menu and middle-button paste would change it
    // behind the model's back.
    text_->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    text_->Bind(wxEVT_MIDDLE_DOWN, [](wxMouseEvent&) {});
    text_->Bind(wxEVT_MIDDLE_UP, [](wxMouseEvent&) {});
    Bind(wxEVT_SIZE, &EditWindow::OnSize, this);
    SyncFromModel();
}

EditWindow::~EditWindow() {
    if (HWND hwnd = hwnd_) {
        hwnd_ = nullptr;
        SetNativeOf(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
}

void EditWindow::SyncFromModel() {
    if (hwnd_ == nullptr) return;
    const EditModel* model = EditModelOf(hwnd_);
    if (model == nullptr) return;
    syncing_ = true;
    const wxString text = wxString::FromUTF8(strings::Cp1252ToUtf8(model->Text()));
    if (text_->GetValue() != text) text_->ChangeValue(text);
    text_->SetSelection(model->Anchor(), model->Caret());
    const HFONT font = EditFontOf(hwnd_);
    gdi::LOGFONT lf;
    if (font && gdi::GetFontInfo(font, &lf)) {
        const int pixels = lf.lfHeight != 0 ? std::abs(lf.lfHeight) : 16;
        wxFontInfo info{wxSize(0, pixels)};
        if ((lf.lfPitchAndFamily & 0x3) == gdi::FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == gdi::FF_MODERN) {
            info.Family(wxFONTFAMILY_TELETYPE);
        } else if (!lf.FaceName().empty()) {
            info.FaceName(lf.FaceName());
        }
        if (lf.lfWeight >= gdi::FW_BOLD) info.Bold();
        text_->SetFont(wxFont(info));
    }
    syncing_ = false;
}

void EditWindow::SelectionToModel() {
    if (hwnd_ == nullptr) return;
    long from = 0, to = 0;
    text_->GetSelection(&from, &to);
    const long caret = text_->GetInsertionPoint();
    const long anchor = caret == from ? to : from;
    EditSelectionFromUser(hwnd_, static_cast<int>(anchor), static_cast<int>(caret));
}

void EditWindow::OnKeyDown(wxKeyEvent& event) {
    if (hwnd_ != nullptr) {
        const HWND hwnd = hwnd_;
        SelectionToModel();
        SendKey(host_, hwnd, WM_KEYDOWN, event);
    }
    event.Skip();  // wx then makes the character event, which the control does not get
}

void EditWindow::OnKeyUp(wxKeyEvent& event) {
    if (hwnd_ != nullptr) SendKey(host_, hwnd_, WM_KEYUP, event);
}

void EditWindow::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Dialog navigation keys go on to the dialog.
    if (key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE) {
        event.Skip();
        return;
    }
    if (hwnd_ == nullptr) return;
    const int c = CharByteOf(event);
    if (c < 0) return;
    DeliverKey(hwnd_, WM_CHAR, static_cast<WPARAM>(c), KeyData(VirtualKeyOf(key), 1, false, false), ModifiersOf(event));
    host_->CheckNestedLoops();
}

void EditWindow::OnLeftDown(wxMouseEvent& event) {
    if (hwnd_ != nullptr) {
        DeliverMouse(hwnd_, WM_LBUTTONDOWN, POINT{event.GetX(), event.GetY()}, MouseModifiers(event), true);
    }
    event.Skip();  // the control places the caret
}

void EditWindow::OnLeftUp(wxMouseEvent& event) {
    if (hwnd_ != nullptr) {
        SelectionToModel();
        DeliverMouse(hwnd_, WM_LBUTTONUP, POINT{event.GetX(), event.GetY()}, MouseModifiers(event), false);
    }
    event.Skip();
}

void EditWindow::OnMotion(wxMouseEvent& event) {
    if (hwnd_ != nullptr && event.LeftIsDown()) SelectionToModel();
    event.Skip();
}

void EditWindow::OnFocus(wxFocusEvent& event) {
    if (hwnd_ != nullptr) FocusMovedByUser(hwnd_);
    event.Skip();
}

void EditWindow::OnKillFocus(wxFocusEvent& event) {
    if (hwnd_ != nullptr && platform::ui::GetFocus() == hwnd_ && !IsCoreNative(event.GetWindow())) FocusMovedByUser(nullptr);
    event.Skip();
}

void EditWindow::OnSpin(wxSpinEvent& event) {
    if (hwnd_ == nullptr) return;
    const int code = event.GetEventType() == wxEVT_SPIN_UP ? SB_LINEUP : SB_LINEDOWN;
    SendMessage(hwnd_, WM_VSCROLL, MAKELONG(static_cast<std::uint32_t>(code), 0), 0);
    if (spin_ != nullptr) spin_->SetValue(1);  // the position never changes
    event.Veto();
    host_->CheckNestedLoops();
}

void EditWindow::OnSize(wxSizeEvent& event) {
    if (hwnd_ != nullptr) {
        const wxSize size = GetClientSize();
        RECT client;
        platform::ui::GetClientRect(hwnd_, &client);
        if (size.x != client.Width() || size.y != client.Height()) ResizedByUser(hwnd_, size.x, size.y);
    }
    event.Skip();
}

}  // namespace platform::ui
