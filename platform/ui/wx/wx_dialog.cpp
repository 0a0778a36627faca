#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_text.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/control_font.h"
#include "platform/ui/wx/resources.h"
#include "platform/ui/wx/wx_dialog_impl.h"
#include "platform/ui/wx/wx_host.h"
#include "platform/ui/wx/wx_list_box.h"
#include "platform/ui/wx/wx_tab_strip.h"

namespace platform::ui {
namespace {

constexpr const char* kDialogHostClass = "Vtl-DialogHost";


// The core's class for a dialog adopted as the parent of class controls: their notices go on as
// the dialog's commands.
LRESULT DialogHostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

void RegisterDialogHostClass() {
    static const bool registered = [] {
        WNDCLASS c;
        c.lpfnWndProc = DialogHostProc;
        c.lpszClassName = kDialogHostClass;
        return RegisterClass(c);
    }();
    (void)registered;
}

std::map<HWND, Dialog::Impl*>& HostedDialogs() {
    static std::map<HWND, Dialog::Impl*> dialogs;
    return dialogs;
}

LRESULT DialogHostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        const auto it = HostedDialogs().find(hwnd);
        if (it != HostedDialogs().end()) it->second->Command(LOWORD(wparam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// wx takes window ids below 32767 only, and the programs' command ids lie above: a control whose
// id wx would refuse gets one of wx's own, and the dialog finds it by its table's id all the same.
int WxWindowId(int id) { return id == wxID_ANY || (id >= 0 && id < 32767) ? id : wxID_ANY; }

// The modifier keys as the keyboard holds them now.
WPARAM KeyboardModifiers() {
    const wxMouseState state = wxGetMouseState();
    WPARAM keys = 0;
    if (state.ShiftDown()) keys |= MK_SHIFT;
    if (state.ControlDown()) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

// ---- the inside ----

void Dialog::Impl::BindButton(wxWindow* b, int id) {
    b->Bind(wxEVT_BUTTON, [this, alive = alive, id](wxCommandEvent&) {
        if (!*alive) return;
        if (id == IDOK) {
            OkPressed();
        } else if (id == IDCANCEL) {
            CancelPressed();
        } else if (id == table.unfold_id && folded) {
            self->Unfold();
        } else {
            Command(id);
        }
    });
}

// Focus events of a control and of the windows inside it (a class control's text field); a move
// between two windows of one control is no notice.
void Dialog::Impl::WatchFocus(wxWindow* window, int id) {
    const auto notice = [this, alive = alive, id](wxFocusEvent& event, bool gained) {
        event.Skip();
        if (!*alive || !self->on_focus) return;
        if (event.GetWindow() != nullptr && ControlIdOf(event.GetWindow()) == id) return;
        self->on_focus(*self, id, gained);
    };
    window->Bind(wxEVT_SET_FOCUS, [notice](wxFocusEvent& event) { notice(event, true); });
    window->Bind(wxEVT_KILL_FOCUS, [notice](wxFocusEvent& event) { notice(event, false); });
    for (wxWindow* child : window->GetChildren()) WatchFocus(child, id);
}

int Dialog::Impl::ControlIdOf(const wxWindow* window) const {
    for (const wxWindow* w = window; w != nullptr && w != surface; w = w->GetParent()) {
        for (const auto& [id, c] : controls) {
            if (c.window == w) return id;
        }
    }
    return -1;
}

WPARAM Dialog::Impl::ReadKeys() const { return key_reader ? key_reader() : KeyboardModifiers(); }

void Dialog::Impl::Command(int id) {
    if (!self->on_command) return;
    command_keys = ReadKeys();
    self->on_command(*self, id);
}

void Dialog::Impl::OkPressed() {
    if (self->on_ok && !self->on_ok(*self)) return;
    self->EndDialog(IDOK);
}

void Dialog::Impl::CancelPressed() {
    if (self->on_cancel) self->on_cancel(*self);
    if (!cancel_keeps_open) self->EndDialog(IDCANCEL);
}

wxWindow* Dialog::Impl::MakeControl(const ControlTemplate& c, const RECT& r) {
    const wxPoint pos(r.left, r.top);
    const wxSize size(r.Width(), r.Height());
    const wxString text = FromUtf8(c.text);
    const long sorted = (c.style & kSorted) ? wxLB_SORT : 0;
    const long multi = (c.style & kExtendedSelection) ? wxLB_EXTENDED : wxLB_SINGLE;
    const int wx_id = WxWindowId(c.id);
    // A command event of the control reaches on_command with its id.
    const auto commands = [this, alive = alive, id = c.id](wxWindow* window, const auto& type) {
        window->Bind(type, [this, alive, id](wxCommandEvent&) {
            if (*alive) Command(id);
        });
    };
    switch (c.kind) {
        case ControlKind::kButton:
        case ControlKind::kDefaultButton: {
            auto* b = new wxButton(surface, wx_id, text, pos, size);
            if (c.kind == ControlKind::kDefaultButton) b->SetDefault();
            BindButton(b, c.id);
            return b;
        }
        case ControlKind::kCheckBox:
        case ControlKind::kThreeStateCheckBox: {
            const long style =
                c.kind == ControlKind::kThreeStateCheckBox ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : 0;
            auto* b = new wxCheckBox(surface, wx_id, text, pos, size, style);
            commands(b, wxEVT_CHECKBOX);
            return b;
        }
        case ControlKind::kRadioButton: {
            auto* b = new wxRadioButton(surface, wx_id, text, pos, size, (c.style & kGroupStart) ? wxRB_GROUP : 0);
            commands(b, wxEVT_RADIOBUTTON);
            return b;
        }
        case ControlKind::kStatic: return new wxStaticText(surface, wx_id, text, pos, size);
        case ControlKind::kPicture: return new wxStaticBitmap(surface, wx_id, wxNullBitmap, pos, size);
        case ControlKind::kGroupBox: return new wxStaticBox(surface, wx_id, text, pos, size);
        case ControlKind::kEdit: {
            long style = 0;
            if (c.style & kMultiLine) style |= wxTE_MULTILINE;
            if (c.style & kPassword) style |= wxTE_PASSWORD;
            if (c.style & kReadOnly) style |= wxTE_READONLY;
            auto* t = new wxTextCtrl(surface, wx_id, text, pos, size, style);
            if (c.limit > 0) t->SetMaxLength(static_cast<unsigned long>(c.limit));
            commands(t, wxEVT_TEXT);
            return t;
        }
        case ControlKind::kListBox: {
            wxWindow* l = nullptr;
            if (c.style & (kOwnerDrawn | kUseTabStops | kMultiColumn)) {
                DrawnListBox::Style drawn;
                drawn.sorted = (c.style & kSorted) != 0;
                drawn.extended = (c.style & kExtendedSelection) != 0;
                drawn.multi_column = (c.style & kMultiColumn) != 0;
                drawn.owner_drawn = (c.style & kOwnerDrawn) != 0;
                l = new DrawnListBox(surface, wx_id, pos, size, drawn, units);
            } else {
                l = new wxListBox(surface, wx_id, pos, size, 0, nullptr, sorted | multi | wxLB_NEEDED_SB);
            }
            commands(l, wxEVT_LISTBOX);
            commands(l, wxEVT_LISTBOX_DCLICK);
            return l;
        }
        case ControlKind::kCheckList: {
            auto* l = new wxCheckListBox(surface, wx_id, pos, size, 0, nullptr, sorted | multi | wxLB_NEEDED_SB);
            commands(l, wxEVT_CHECKLISTBOX);
            commands(l, wxEVT_LISTBOX);
            commands(l, wxEVT_LISTBOX_DCLICK);
            return l;
        }
        case ControlKind::kComboBox: {
            auto* b = new wxChoice(surface, wx_id, pos, wxSize(size.x, -1), 0, nullptr, (c.style & kSorted) ? wxCB_SORT : 0);
            commands(b, wxEVT_CHOICE);
            return b;
        }
        case ControlKind::kComboEdit: {
            auto* b = new wxComboBox(surface, wx_id, text, pos, wxSize(size.x, -1), 0, nullptr,
                                     wxCB_DROPDOWN | ((c.style & kSorted) ? wxCB_SORT : 0));
            commands(b, wxEVT_COMBOBOX);
            return b;
        }
        case ControlKind::kListControl:
            return new wxListCtrl(surface, wx_id, pos, size,
                                  wxLC_REPORT | wxBORDER_SUNKEN | ((c.style & kNoHeader) ? wxLC_NO_HEADER : 0));
        case ControlKind::kTreeControl:
            return new wxTreeCtrl(surface, wx_id, pos, size, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxBORDER_SUNKEN);
        case ControlKind::kTabControl: {
            auto* tabs = new TabStrip(surface, wx_id, pos, size);
            tabs->on_change = [this, alive = alive, id = c.id] {
                if (*alive) Command(id);
            };
            return tabs;
        }
        case ControlKind::kProgressBar: return new wxGauge(surface, wx_id, 100, pos, size);
        case ControlKind::kClass: {
            auto* host = dynamic_cast<WxHost*>(CurrentHost());
            if (host == nullptr) return nullptr;
            if (host_hwnd == nullptr) {
                RegisterDialogHostClass();
                host_hwnd = host->AdoptWindow(surface, kDialogHostClass, table.id);
                HostedDialogs()[host_hwnd] = this;
            }
            DWORD style = WS_CHILD | WS_VISIBLE;
            if (c.style & kVerticalScroll) style |= WS_VSCROLL;
            HWND hwnd = CreateWindow(c.class_name, c.text, style, r.left, r.top, r.Width(), r.Height(), host_hwnd,
                                     c.id);
            if (hwnd == nullptr) return nullptr;
            controls[c.id].hwnd = hwnd;
            return host->WindowOf(hwnd);
        }
    }
    return nullptr;
}

void Dialog::Impl::Build(wxWindow* page_parent) {
    units = BaseUnitsOfFont(table.font_face, table.font_points);
    if (page_parent != nullptr) {
        surface = new wxPanel(page_parent, wxID_ANY);
    } else {
        dialog = new wxDialog(owner, table.id > 0 ? WxWindowId(table.id) : wxID_ANY, FromUtf8(table.caption), wxDefaultPosition,
                              wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        surface = dialog;
    }
    surface->SetFont(wxFont(wxFontInfo(table.font_points).FaceName("DejaVu Sans")));
    folded = table.folded_cy > 0;
    // Tab controls are made first: siblings are drawn in the order they were made, and what the
    // program lays over a tab control's display area (a control of the table, a window of its
    // own) must show above it. The tab order stays the table's.
    std::vector<const ControlTemplate*> order;
    for (const ControlTemplate& c : table.controls) {
        if (c.kind == ControlKind::kTabControl) order.push_back(&c);
    }
    const bool tabs_first = !order.empty();
    for (const ControlTemplate& c : table.controls) {
        if (c.kind != ControlKind::kTabControl) order.push_back(&c);
    }
    std::map<const ControlTemplate*, wxWindow*> made;
    for (const ControlTemplate* t : order) {
        const ControlTemplate& c = *t;
        const RECT r = ControlRect(c, units);
        wxWindow* window = MakeControl(c, r);
        if (window == nullptr) continue;
        made[t] = window;
        Control& entry = controls[c.id];
        entry.table = &c;
        entry.window = window;
        if (c.kind != ControlKind::kClass) {
            window->SetPosition(wxPoint(r.left, r.top));
            window->SetSize(wxSize(r.Width(), c.kind == ControlKind::kComboBox || c.kind == ControlKind::kComboEdit
                                                  ? window->GetSize().y
                                                  : r.Height()));
        }
        if (c.style & kDisabled) window->Disable();
        if ((c.style & kHidden) || (folded && BelowFold(c, table))) window->Hide();
        WatchFocus(window, c.id);
    }
    if (tabs_first) {
        wxWindow* previous = nullptr;
        for (const ControlTemplate& c : table.controls) {
            const auto it = made.find(&c);
            if (it == made.end() || it->second->GetParent() != surface) continue;
            if (previous != nullptr) it->second->MoveAfterInTabOrder(previous);
            previous = it->second;
        }
    }
    const SIZE client = DialogClientSize(table, units, folded);
    surface->SetClientSize(wxSize(client.cx, client.cy));
    surface->SetMinSize(wxSize(client.cx, client.cy));
    if (dialog == nullptr) {
        if (self->on_init) self->on_init(*self);
        return;
    }
    dialog->SetEscapeId(wxID_NONE);
    dialog->SetAffirmativeId(wxID_NONE);
    // Escape and the close box cancel; Enter presses the default button (wx does that itself).
    dialog->Bind(wxEVT_CHAR_HOOK, [this, alive = alive](wxKeyEvent& event) {
        if (*alive && event.GetKeyCode() == WXK_ESCAPE) {
            CancelPressed();
            return;
        }
        event.Skip();
    });
    dialog->Bind(wxEVT_CLOSE_WINDOW, [this, alive = alive](wxCloseEvent&) {
        if (*alive) CancelPressed();
    });
    if (self->on_init) self->on_init(*self);
}

// ---- the dialog ----

Dialog::Dialog(DialogTemplate table, wxWindow* owner) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->table = std::move(table);
    impl_->owner = owner;
}

Dialog::~Dialog() {
    *impl_->alive = false;
    impl_->timers.clear();
    impl_->lists.clear();
    if (impl_->host_hwnd != nullptr) {
        HostedDialogs().erase(impl_->host_hwnd);
        for (auto& [id, c] : impl_->controls) {
            if (c.hwnd != nullptr) DestroyWindow(c.hwnd);
        }
    }
    for (const gdi::Font font : impl_->fonts) gdi::DeleteObject(font);
    if (impl_->dialog != nullptr) impl_->dialog->Destroy();
}

int Dialog::DoModal() {
    if (impl_->surface == nullptr) impl_->Build();
    if (impl_->dialog == nullptr) return -1;
    impl_->modal = true;
    impl_->dialog->CentreOnParent();
    // ShowModal disables the other top-level windows, the owner among them, until the end.
    const int code = impl_->dialog->ShowModal();
    impl_->modal = false;
    return code;
}

int Dialog::DoModalHidden() {
    if (impl_->surface == nullptr) impl_->Build();
    if (impl_->dialog == nullptr) return -1;
    Impl& d = *impl_;
    d.hidden_run = true;
    d.hidden_ended = false;
    d.hidden_shown = false;
    d.hidden_code = 0;
    {
        // As ShowModal does, but the loop turns before anything shows.
        wxWindowDisabler others(d.dialog);
        wxGUIEventLoop loop;
        if (!d.hidden_ended) {
            d.hidden_loop = &loop;  // while it runs
            loop.Run();
            d.hidden_loop = nullptr;
        }
    }
    d.hidden_run = false;
    d.dialog->Hide();
    return d.hidden_code;
}

bool Dialog::Create() {
    if (impl_->surface == nullptr) impl_->Build();
    return impl_->dialog != nullptr;
}

wxWindow* Dialog::CreateAsPage(wxWindow* parent) {
    if (impl_->surface == nullptr) impl_->Build(parent);
    return impl_->surface;
}

void Dialog::Show(bool show) {
    Impl& d = *impl_;
    if (d.dialog == nullptr) return;
    if (d.hidden_run && show) {
        if (d.hidden_ended) return;
        if (!d.hidden_shown) d.dialog->CentreOnParent();
        d.hidden_shown = true;
    }
    d.dialog->Show(show);
}

void Dialog::EndDialog(int code) {
    Impl& d = *impl_;
    if (d.dialog == nullptr) return;
    d.end_keys = d.ReadKeys();
    if (d.hidden_run) {
        d.hidden_code = code;
        d.hidden_ended = true;
        d.dialog->Hide();
        if (d.hidden_loop != nullptr) d.hidden_loop->ScheduleExit(code);
    } else if (d.modal) {
        d.dialog->EndModal(code);
    } else {
        d.dialog->Hide();
    }
}

void Dialog::SetCancelKeepsOpen(bool keep) { impl_->cancel_keeps_open = keep; }

WPARAM Dialog::CommandKeys() const { return impl_->command_keys; }
WPARAM Dialog::EndKeys() const { return impl_->end_keys; }
void Dialog::SetKeyReader(KeyReader reader) { impl_->key_reader = std::move(reader); }

void Dialog::SetProgressRange(int id, int upper) {
    if (auto* gauge = dynamic_cast<wxGauge*>(ControlWindow(id))) gauge->SetRange(upper);
}

void Dialog::SetProgressPos(int id, int position) {
    if (auto* gauge = dynamic_cast<wxGauge*>(ControlWindow(id))) gauge->SetValue(position);
}

int Dialog::ProgressRange(int id) const {
    const auto* gauge = dynamic_cast<const wxGauge*>(ControlWindow(id));
    return gauge != nullptr ? gauge->GetRange() : 0;
}

int Dialog::ProgressPos(int id) const {
    const auto* gauge = dynamic_cast<const wxGauge*>(ControlWindow(id));
    return gauge != nullptr ? gauge->GetValue() : 0;
}

bool Dialog::ValidationFailed(int id, std::string_view text) {
    MessageBox(text, {}, MB_OK | MB_ICONEXCLAMATION);
    Focus(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(ControlWindow(id))) t->SelectAll();
    return false;
}

namespace {
wxBitmap BitmapOfSurface(const gdi::ImageSurface& surface) {
    gdi::Rect area{0, 0, surface.Width(), surface.Height()};
    std::vector<std::uint8_t> rgb = surface.CopyRgb(&area);
    wxImage image(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return wxBitmap(image);
}
}  // namespace

bool Dialog::SetButtonBitmaps(int id, std::string_view program, unsigned up_id, unsigned down_id) {
    auto it = impl_->controls.find(id);
    if (it == impl_->controls.end() || dynamic_cast<wxButton*>(it->second.window) == nullptr) return false;
    const std::unique_ptr<gdi::ImageSurface> up = LoadResourceSurface(program, up_id);
    const std::unique_ptr<gdi::ImageSurface> down = LoadResourceSurface(program, down_id);
    if (up == nullptr || down == nullptr) return false;
    wxWindow* old = it->second.window;
    const wxBitmap up_bitmap = BitmapOfSurface(*up);
    auto* b = new wxBitmapButton(impl_->surface, WxWindowId(id), up_bitmap, old->GetPosition(), wxDefaultSize, wxBORDER_NONE);
    b->SetBitmapPressed(BitmapOfSurface(*down));
    // Sized to its images, as the images are the whole button.
    b->SetSize(up_bitmap.GetWidth(), up_bitmap.GetHeight());
    b->SetMinSize(b->GetSize());
    b->Enable(old->IsEnabled());
    b->Show(old->IsShown());
    b->MoveAfterInTabOrder(old);
    if (it->second.table != nullptr && it->second.table->kind == ControlKind::kDefaultButton) b->SetDefault();
    impl_->BindButton(b, id);
    it->second.window = b;
    old->Destroy();
    impl_->WatchFocus(b, id);
    return true;
}

bool Dialog::SetPicture(int id, std::string_view program, unsigned image_id) {
    const auto* c = impl_->Find(id);
    auto* picture = c != nullptr ? dynamic_cast<wxStaticBitmap*>(c->window) : nullptr;
    if (picture == nullptr) return false;
    const std::unique_ptr<gdi::ImageSurface> image = LoadResourceSurface(program, image_id);
    if (image == nullptr) return false;
    picture->SetBitmap(BitmapOfSurface(*image));
    return true;
}

bool Dialog::HasControl(int id) const { return impl_->Find(id) != nullptr; }

ControlKind Dialog::KindOf(int id) const {
    const auto* c = impl_->Find(id);
    return c != nullptr && c->table != nullptr ? c->table->kind : ControlKind::kStatic;
}

std::string Dialog::GetText(int id) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return {};
    if (c->hwnd != nullptr) return GetWindowText(c->hwnd);
    if (auto* t = dynamic_cast<wxTextCtrl*>(c->window)) return ToUtf8(t->GetValue());
    if (auto* combo = dynamic_cast<wxComboBox*>(c->window)) return ToUtf8(combo->GetValue());
    if (auto* choice = dynamic_cast<wxChoice*>(c->window)) return ToUtf8(choice->GetStringSelection());
    // A bitmap button shows no text: its text is the table's.
    if (dynamic_cast<wxBitmapButton*>(c->window) != nullptr && c->table != nullptr) return c->table->text;
    return ToUtf8(c->window->GetLabel());
}

void Dialog::SetText(int id, std::string_view text) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (c->hwnd != nullptr) {
        SetWindowText(c->hwnd, text);
    } else if (auto* t = dynamic_cast<wxTextCtrl*>(c->window)) {
        t->ChangeValue(FromUtf8(text));
    } else if (auto* combo = dynamic_cast<wxComboBox*>(c->window)) {
        combo->ChangeValue(FromUtf8(text));
    } else {
        c->window->SetLabel(FromUtf8(text));
    }
}

int Dialog::GetCheck(int id) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return 0;
    if (auto* b = dynamic_cast<wxCheckBox*>(c->window)) {
        switch (b->Get3StateValue()) {
            case wxCHK_CHECKED: return 1;
            case wxCHK_UNDETERMINED: return 2;
            default: return 0;
        }
    }
    if (auto* r = dynamic_cast<wxRadioButton*>(c->window)) return r->GetValue() ? 1 : 0;
    return 0;
}

void Dialog::SetCheck(int id, int state) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (auto* b = dynamic_cast<wxCheckBox*>(c->window)) {
        if (state == 2 && b->Is3State()) {
            b->Set3StateValue(wxCHK_UNDETERMINED);
        } else {
            b->SetValue(state != 0);
        }
    } else if (auto* r = dynamic_cast<wxRadioButton*>(c->window)) {
        r->SetValue(state != 0);
    }
}

int Dialog::GetRadioIndex(int first_id) const {
    // The group: the radio buttons of the table from first_id up to the next group start.
    int index = 0;
    bool in_group = false;
    for (const ControlTemplate& t : impl_->table.controls) {
        if (t.kind != ControlKind::kRadioButton) continue;
        if (t.id == first_id) in_group = true;
        else if (in_group && (t.style & kGroupStart)) break;
        if (!in_group) continue;
        if (GetCheck(t.id) == 1) return index;
        ++index;
    }
    return -1;
}

void Dialog::SetRadioIndex(int first_id, int index) {
    int i = 0;
    bool in_group = false;
    for (const ControlTemplate& t : impl_->table.controls) {
        if (t.kind != ControlKind::kRadioButton) continue;
        if (t.id == first_id) in_group = true;
        else if (in_group && (t.style & kGroupStart)) break;
        if (!in_group) continue;
        SetCheck(t.id, i == index ? 1 : 0);
        ++i;
    }
}

void Dialog::Enable(int id, bool enable) {
    if (const auto* c = impl_->Find(id)) c->window->Enable(enable);
}

bool Dialog::IsEnabled(int id) const {
    const auto* c = impl_->Find(id);
    return c != nullptr && c->window->IsEnabled();
}

void Dialog::ShowControl(int id, bool show) {
    if (const auto* c = impl_->Find(id)) c->window->Show(show);
}

bool Dialog::IsControlShown(int id) const {
    const auto* c = impl_->Find(id);
    return c != nullptr && c->window->IsShown();
}

void Dialog::MoveControl(int id, const RECT& pixels) {
    if (const auto* c = impl_->Find(id)) c->window->SetSize(pixels.left, pixels.top, pixels.Width(), pixels.Height());
}

RECT Dialog::ControlPixels(int id) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return {};
    const wxRect r = c->window->GetRect();
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

void Dialog::Focus(int id) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (c->hwnd != nullptr) {
        SetFocus(c->hwnd);
    } else {
        c->window->SetFocus();
    }
}

int Dialog::FocusedId() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (const auto& [id, c] : impl_->controls) {
        for (const wxWindow* w = focus; w != nullptr; w = w->GetParent()) {
            if (w == c.window) return id;
        }
    }
    return -1;
}

void Dialog::SetEditSelection(int id, int start, int end) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (c->hwnd != nullptr) {
        SendMessage(c->hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    } else if (auto* entry = dynamic_cast<wxTextEntry*>(c->window)) {
        const long last = entry->GetLastPosition();
        entry->SetSelection(std::clamp<long>(start, 0, last), end < 0 ? last : std::clamp<long>(end, 0, last));
    }
}

void Dialog::SetControlFont(int id, const gdi::LOGFONT& font) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (c->hwnd != nullptr) {
        const gdi::Font handle = gdi::CreateFontIndirect(font);
        impl_->fonts.push_back(handle);
        SendMessage(c->hwnd, WM_SETFONT, handle.Id(), 1);
        return;
    }
    const ControlFont shown = ControlFontOf(font);
    wxFontInfo info(shown.points);
    info.FaceName(shown.family).Weight(shown.weight).Italic(shown.italic).Underlined(shown.underline);
    info.Strikethrough(shown.strike_out);
    c->window->SetFont(wxFont(info));
    c->window->InvalidateBestSize();
    c->window->Refresh();
}

SIZE Dialog::ControlClientSize(int id) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return {};
    const wxSize size = c->window->GetClientSize();
    return SIZE{size.x, size.y};
}

HWND Dialog::CoreWindowOf(int id) const {
    const auto* c = impl_->Find(id);
    return c == nullptr ? nullptr : c->hwnd;
}

void Dialog::SetTimer(int timer_id, int ms) {
    auto timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [this, timer_id](wxTimerEvent&) {
        if (on_timer) on_timer(*this, timer_id);
    });
    timer->Start(ms);
    impl_->timers[timer_id] = std::move(timer);
}

void Dialog::KillTimer(int timer_id) { impl_->timers.erase(timer_id); }

bool Dialog::Folded() const { return impl_->folded; }

void Dialog::Unfold() {
    if (!impl_->folded) return;
    impl_->folded = false;
    for (const ControlTemplate& c : impl_->table.controls) {
        if (!BelowFold(c, impl_->table) || (c.style & kHidden)) continue;
        if (const auto* entry = impl_->Find(c.id)) entry->window->Show();
    }
    const SIZE client = DialogClientSize(impl_->table, impl_->units, false);
    impl_->surface->SetClientSize(wxSize(client.cx, client.cy));
    if (impl_->table.unfold_id != 0) Enable(impl_->table.unfold_id, false);
}

const DialogTemplate& Dialog::Table() const { return impl_->table; }
DialogBaseUnits Dialog::BaseUnits() const { return impl_->units; }
wxDialog* Dialog::Window() const { return impl_->dialog; }
wxWindow* Dialog::ControlWindow(int id) const { return impl_->WindowOf(id); }

}  // namespace platform::ui
