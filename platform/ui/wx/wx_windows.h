#pragma once
// Inside the wx host: the wx windows that show core windows, and the translation of wx's input
// events into the core's messages.

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "platform/ui/ui_types.h"

namespace platform::ui {

class WxHost;

// What every wx window of a core window answers.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual wxWindow* Window() = 0;
    // The core window went: the wx window no longer speaks for it (and is destroyed after).
    virtual void Detach() = 0;
};

// A core window of any class but the edit: shows the back buffer and the caret, and turns wx's
// events into messages.
class CoreWindow : public wxWindow, public NativeWindow {
public:
    CoreWindow(WxHost* host, HWND hwnd, wxWindow* parent, const wxRect& rect, long style);
    ~CoreWindow() override;
    wxWindow* Window() override { return this; }
    void Detach() override { hwnd_ = nullptr; }
    bool AcceptsFocus() const override { return true; }
    // The scroll bar as the core holds it.
    void ShowScrollBar(int bar);
    // Paints from inside the paint handler: no refresh is asked for what it draws.
    bool Painting() const { return painting_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    WxHost* host_;
    HWND hwnd_;
    bool painting_ = false;
};

// An edit-class window: a single-line text control (with spin arrows when the window has
// WS_VSCROLL) whose keys and characters go to the window's procedure instead of the control.
class EditWindow : public wxPanel, public NativeWindow {
public:
    EditWindow(WxHost* host, HWND hwnd, wxWindow* parent, const wxRect& rect, bool spin);
    ~EditWindow() override;
    wxWindow* Window() override { return this; }
    void Detach() override { hwnd_ = nullptr; }
    wxTextCtrl* Text() const { return text_; }
    // The control made equal to the model: text, selection, font.
    void SyncFromModel();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnSize(wxSizeEvent& event);
    void SelectionToModel();

    WxHost* host_;
    HWND hwnd_;
    wxTextCtrl* text_ = nullptr;
    wxSpinButton* spin_ = nullptr;
    bool syncing_ = false;
};

// The modifiers of an event (kModShift, kModControl, kModAlt).
unsigned ModifiersOf(const wxKeyboardState& state);
// The virtual key of a wx key code; 0 for none.
int VirtualKeyOf(int wx_key);
// The code page 1252 byte of a character event; -1 when it has none.
int CharByteOf(const wxKeyEvent& event);
// Whether a wx window shows a core window.
bool IsCoreNative(wxWindow* window);
// wx's cursor of a stock cursor of the ui core (IDC_ARROW, IDC_HAND, ...); wxCURSOR_NONE for
// another number.
wxStockCursor StockCursorOf(int shape);
// wx's key code of a virtual key of the ui core; 0 for none.
int WxKeyOf(int virtual_key);

}  // namespace platform::ui
