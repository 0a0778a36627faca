#pragma once
// A dialog made from its table (dialog_template.h) over wxDialog: every control at the pixel
// rectangle its dialog units give in the substitute font, with the table's ids. Modal (the owner
// disabled meanwhile, an end code from EndDialog, 1 for OK and the default button, 2 for Cancel
// and Escape) or modeless (made hidden; shown by Show). Controls are reached by id; a class
// control is a core window of that registered class, so the validating edits sit in dialogs as
// any control does; an id above wx's range (the programs' command ids, 32768 and up) names its
// control as any other. A folded dialog opens at its folded height and unfolds with its
// "&Advanced" button.
//
// A modal run may also start hidden (DoModalHidden): a dialog that first waits for something
// (a server's answer, say) keeps its owner disabled and its loop turning without showing, shows
// when the program calls Show(true), and ends with EndDialog whether it appeared or not.
//
// Commands reach on_command with the control's id: button clicks, check, radio and edit changes,
// selection changes of lists and combo boxes, check marks of check lists, a new tab of a tab
// control, and the WM_COMMAND notices of class controls. on_focus hears each control that takes
// or loses the keyboard focus. The modifier keys held (MK_SHIFT, MK_CONTROL) are read when a
// command is handed to on_command and when the dialog ends, through a reader a test may replace.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/log_font.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/message_box.h"

class wxDialog;
class wxWindow;

namespace platform::ui {

class ListControl;

class Dialog {
public:
    explicit Dialog(DialogTemplate table, wxWindow* owner = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog modally; answers the end code.
    int DoModal();
    // Runs the dialog modally without showing it: the owner and the other top-level windows are
    // disabled from the start and the loop turns until EndDialog, whose code it answers; Show(true)
    // shows the dialog meanwhile (centred on its owner the first time).
    int DoModalHidden();
    // Makes the dialog modeless and hidden.
    bool Create();
    // Builds the controls into a panel of `parent` instead (a property page); answers the panel.
    wxWindow* CreateAsPage(wxWindow* parent);
    void Show(bool show);
    void EndDialog(int code);

    // Hooks: set-up after the controls exist, OK (false keeps the dialog open), Cancel, and
    // commands of the controls (button clicks, check and radio changes, edit changes).
    std::function<void(Dialog&)> on_init;
    std::function<bool(Dialog&)> on_ok;
    std::function<void(Dialog&)> on_cancel;
    std::function<void(Dialog&, int id)> on_command;
    // A control took (gained) or lost the keyboard focus; moves inside one control are not told.
    std::function<void(Dialog&, int id, bool gained)> on_focus;

    // The modifier keys (MK_SHIFT, MK_CONTROL) held when the command on_command is handling was
    // handed to it (0 outside a command), and when the dialog last ended (OK, the default button,
    // Enter, Escape, the close box or the program's EndDialog), still readable after the run.
    WPARAM CommandKeys() const;
    WPARAM EndKeys() const;
    // Replaces the reading of the keyboard (MK_ flags); an empty reader reads the keyboard again.
    using KeyReader = std::function<WPARAM()>;
    void SetKeyReader(KeyReader reader);

    // Cancel (its button, Escape, the close box) only runs on_cancel and leaves the dialog open,
    // for a modeless dialog whose Cancel sets a flag that its owner's work looks at.
    void SetCancelKeepsOpen(bool keep);

    // A failed check: shows the text in a message box with an OK button, gives the field the
    // focus and answers false, for on_ok to return.
    bool ValidationFailed(int id, std::string_view text);

    // A bitmap button: the button drawn from an up and a down image (resource ids of the
    // program's images, resources.h) and sized to them; its text stays the table's. False when
    // the control is no button or an image is missing (the button then stays as it was).
    bool SetButtonBitmaps(int id, std::string_view program, unsigned up_id, unsigned down_id);
    // A picture control shows the program's image of that resource id; false when there is none.
    bool SetPicture(int id, std::string_view program, unsigned image_id);

    // Controls by id.
    bool HasControl(int id) const;
    ControlKind KindOf(int id) const;
    std::string GetText(int id) const;
    void SetText(int id, std::string_view text);
    int GetCheck(int id) const;  // 0, 1, or 2 for the third state
    void SetCheck(int id, int state);
    // The chosen radio button of the group starting at `first_id`: its index, or -1.
    int GetRadioIndex(int first_id) const;
    void SetRadioIndex(int first_id, int index);
    void Enable(int id, bool enable);
    bool IsEnabled(int id) const;
    void ShowControl(int id, bool show);
    bool IsControlShown(int id) const;
    void MoveControl(int id, const RECT& pixels);
    RECT ControlPixels(int id) const;  // in the dialog's client area
    void Focus(int id);
    int FocusedId() const;
    // An edit's (or a combo box's edit's) selection from `start` to `end`, the caret at `end`;
    // an end of -1 is the end of the text. Class controls get EM_SETSEL.
    void SetEditSelection(int id, int start, int end);
    // A control's font from a LOGFONT of the gdi layer, sized as that layer sizes it on the
    // screen (control_font.h); a class control gets it by WM_SETFONT (the dialog keeps the font).
    void SetControlFont(int id, const gdi::LOGFONT& font);
    // List boxes, check lists and combo boxes: items with item data, the selection.
    int AddItem(int id, std::string_view text, std::intptr_t data = 0);
    int InsertItem(int id, int index, std::string_view text, std::intptr_t data = 0);
    int ItemCount(int id) const;
    std::intptr_t ItemData(int id, int index) const;
    // An item's text; "" for an index out of range.
    std::string GetItemText(int id, int index) const;
    // Check lists: an item's check mark; false for an index out of range or another kind.
    bool GetItemCheck(int id, int index) const;
    void SetItemCheck(int id, int index, bool checked);
    int GetSelection(int id) const;
    void SetSelection(int id, int index);
    void ResetContent(int id);
    // Several selected items (extended selection): whether one is, and a range (either order)
    // selected or not in one change.
    bool IsItemSelected(int id, int index) const;
    void SelectItemRange(int id, int first, int last, bool select);
    // List boxes drawn through the gdi layer (a list box with kOwnerDrawn, kUseTabStops or
    // kMultiColumn): tab stops in dialog units (none: every 32; one: every that many; more: at
    // each), the item size (a column's width, a row's height), the drawing of owner-drawn items,
    // and an item's rectangle in the list's client area.
    void SetTabStops(int id, const std::vector<int>& stops);
    void SetItemSize(int id, int column_width, int item_height);
    using DrawListItem = std::function<void(gdi::DeviceContext& dc, int item, const RECT& rect, bool selected)>;
    void SetDrawItem(int id, DrawListItem draw);
    RECT ItemRect(int id, int index) const;
    // The client area of a control (its inside, without border and scroll bars).
    SIZE ControlClientSize(int id) const;
    // Progress bars: the bar runs from 0 to `upper` (at most 65535) and shows `position`.
    void SetProgressRange(int id, int upper);
    void SetProgressPos(int id, int position);
    int ProgressRange(int id) const;
    int ProgressPos(int id) const;
    // The list control of a kListControl id, made at the first call and owned by the dialog;
    // null for a control of another kind.
    ListControl* ListControlOf(int id);
    // The core window of a class control (kClass), for the messages of its class; null for a
    // control of another kind.
    HWND CoreWindowOf(int id) const;
    // Tab controls: a strip of tabs over a display area whose contents are the program's windows
    // (laid over it, as a view is). A tab chosen by the user reaches on_command; SetCurTab
    // tells nothing. A tab's tooltip (at most 80 characters kept) shows only while the pointer
    // is over that tab.
    int AddTab(int id, std::string_view text);
    int TabCount(int id) const;
    int GetCurTab(int id) const;  // -1: none
    void SetCurTab(int id, int tab);
    void SetTabTip(int id, int tab, std::string_view tip);
    // Timers of the dialog: on_timer gets the id.
    void SetTimer(int timer_id, int ms);
    void KillTimer(int timer_id);
    std::function<void(Dialog&, int timer_id)> on_timer;

    bool Folded() const;
    void Unfold();

    const DialogTemplate& Table() const;
    DialogBaseUnits BaseUnits() const;
    wxDialog* Window() const;
    wxWindow* ControlWindow(int id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
