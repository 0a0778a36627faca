#pragma once
// The system class "edit": a single-line edit control over EditModel, registered with the core
// and superclassed by the validating edit controls (GetClassInfo gives its procedure and slot
// count; a superclass keeps its own slots after the edit's and hands every message it does not
// handle to EditWndProc).
//
// Messages: WM_CREATE (the window text becomes the model's), WM_DESTROY, WM_SETTEXT (answers 1),
// WM_GETTEXT, WM_GETTEXTLENGTH, EM_GETSEL (answers the packed selection and stores the start and
// end through wParam and lParam when they point to 32-bit words), EM_SETSEL, EM_LIMITTEXT,
// EM_GETLIMITTEXT, EM_REPLACESEL, WM_CHAR (printable characters typed; 8 Backspace; 3, 22 and 24
// copy, paste and cut), WM_KEYDOWN (Left, Right, Home and End, with Shift selecting; Delete,
// Shift+Delete cut, Shift+Insert paste, Ctrl+Insert copy), WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR
// (through the clipboard, CF_TEXT), WM_SETREDRAW, WM_SETFONT, WM_GETFONT, WM_SETFOCUS and
// WM_KILLFOCUS (its caret), the left mouse button (placing the caret, Shift and dragging
// selecting), WM_PAINT (the text and the selection in the back buffer). Input that does not fit
// the limit beeps. Every change of the text sends WM_COMMAND with EN_CHANGE to the parent. The
// vertical scroll bar (spin arrows) that a window of the class may have by WS_VSCROLL sends
// WM_VSCROLL line codes to the window, which the edit itself ignores.

#include "platform/ui/edit_model.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

// The number of window slots the edit class reserves for itself; a superclass keeps its own
// slots from this index on.
constexpr int kEditWindowSlots = 1;

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// For hosts that show an edit-class window with a toolkit's text control.
// The model of an edit-class window (null for another window).
const EditModel* EditModelOf(HWND hwnd);
// The font WM_SETFONT set (the null handle: the default).
HFONT EditFontOf(HWND hwnd);
// Whether the window's drawing is on (WM_SETREDRAW).
bool EditRedrawOn(HWND hwnd);
// The toolkit's control places the caret by the mouse itself; the model then takes the
// selection the host reports instead of working it out from the click.
void SetEditNativeMouse(HWND hwnd, bool on);
void EditSelectionFromUser(HWND hwnd, int anchor, int caret);

}  // namespace platform::ui
