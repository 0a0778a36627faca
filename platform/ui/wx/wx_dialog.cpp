#include "platform/ui/wx/wx_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <map>

#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/resources.h"
#include "platform/ui/wx/wx_list_box.h"
#include "platform/ui/wx/wx_host.h"

namespace platform::ui {
namespace {

constexpr const char* kDialogHostClass = "Vtl-DialogHost";

wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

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

std::map<HWND, Dialog*>& HostedDialogs() {
    static std::map<HWND, Dialog*> dialogs;
    return dialogs;
}

}  // namespace

struct Dialog::Impl {
    Dialog* self = nullptr;
    DialogTemplate table;
    wxWindow* owner = nullptr;
    wxDialog* dialog = nullptr;   // null for a page
    wxWindow* surface = nullptr;  // what holds the controls: the dialog or the page's panel
    DialogBaseUnits units;
    bool folded = false;
    bool modal = false;
    bool cancel_keeps_open = false;
    HWND host_hwnd = nullptr;
    struct Control {
        const ControlTemplate* table = nullptr;
        wxWindow* window = nullptr;
        HWND hwnd = nullptr;  // class controls
    };
    std::map<int, Control> controls;
    std::map<int, std::unique_ptr<wxTimer>> timers;

    const Control* Find(int id) const {
        const auto it = controls.find(id);
        return it == controls.end() ? nullptr : &it->second;
    }

    void Build(wxWindow* page_parent = nullptr);
    void BindButton(wxButton* b, int id) {
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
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
    wxWindow* MakeControl(const ControlTemplate& c, const RECT& r);
    void Command(int id) {
        if (self->on_command) self->on_command(*self, id);
    }
    void OkPressed() {
        if (self->on_ok && !self->on_ok(*self)) return;
        self->EndDialog(IDOK);
    }
    void CancelPressed() {
        if (self->on_cancel) self->on_cancel(*self);
        if (!cancel_keeps_open) self->EndDialog(IDCANCEL);
    }
};

namespace {
LRESULT DialogHostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        const auto it = HostedDialogs().find(hwnd);
        if (it != HostedDialogs().end() && it->second->on_command) {
            it->second->on_command(*it->second, LOWORD(wparam));
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}
}  // namespace

wxWindow* Dialog::Impl::MakeControl(const ControlTemplate& c, const RECT& r) {
    const wxPoint pos(r.left, r.top);
    const wxSize size(r.Width(), r.Height());
    const wxString text = FromUtf8(c.text);
    const long sorted = (c.style & kSorted) ? wxLB_SORT : 0;
    const long multi = (c.style & kExtendedSelection) ? wxLB_EXTENDED : wxLB_SINGLE;
    switch (c.kind) {
        case ControlKind::kButton:
        case ControlKind::kDefaultButton: {
            auto* b = new wxButton(surface, c.id, text, pos, size);
            if (c.kind == ControlKind::kDefaultButton) b->SetDefault();
            BindButton(b, c.id);
            return b;
        }
        case ControlKind::kCheckBox:
        case ControlKind::kThreeStateCheckBox: {
            const long style =
                c.kind == ControlKind::kThreeStateCheckBox ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : 0;
            auto* b = new wxCheckBox(surface, c.id, text, pos, size, style);
            b->Bind(wxEVT_CHECKBOX, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return b;
        }
        case ControlKind::kRadioButton: {
            auto* b = new wxRadioButton(surface, c.id, text, pos, size, (c.style & kGroupStart) ? wxRB_GROUP : 0);
            b->Bind(wxEVT_RADIOBUTTON, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return b;
        }
        case ControlKind::kStatic: return new wxStaticText(surface, c.id, text, pos, size);
        case ControlKind::kPicture: return new wxStaticBitmap(surface, c.id, wxNullBitmap, pos, size);
        case ControlKind::kGroupBox: return new wxStaticBox(surface, c.id, text, pos, size);
        case ControlKind::kEdit: {
            long style = 0;
            if (c.style & kMultiLine) style |= wxTE_MULTILINE;
            if (c.style & kPassword) style |= wxTE_PASSWORD;
            if (c.style & kReadOnly) style |= wxTE_READONLY;
            auto* t = new wxTextCtrl(surface, c.id, text, pos, size, style);
            if (c.limit > 0) t->SetMaxLength(static_cast<unsigned long>(c.limit));
            t->Bind(wxEVT_TEXT, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return t;
        }
        case ControlKind::kListBox: {
            if (c.style & (kOwnerDrawn | kUseTabStops | kMultiColumn)) {
                DrawnListBox::Style drawn;
                drawn.sorted = (c.style & kSorted) != 0;
                drawn.extended = (c.style & kExtendedSelection) != 0;
                drawn.multi_column = (c.style & kMultiColumn) != 0;
                drawn.owner_drawn = (c.style & kOwnerDrawn) != 0;
                auto* l = new DrawnListBox(surface, c.id, pos, size, drawn, units);
                l->Bind(wxEVT_LISTBOX, [this, id = c.id](wxCommandEvent&) { Command(id); });
                l->Bind(wxEVT_LISTBOX_DCLICK, [this, id = c.id](wxCommandEvent&) { Command(id); });
                return l;
            }
            auto* l = new wxListBox(surface, c.id, pos, size, 0, nullptr, sorted | multi | wxLB_NEEDED_SB);
            l->Bind(wxEVT_LISTBOX, [this, id = c.id](wxCommandEvent&) { Command(id); });
            l->Bind(wxEVT_LISTBOX_DCLICK, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return l;
        }
        case ControlKind::kCheckList: return new wxCheckListBox(surface, c.id, pos, size, 0, nullptr, sorted);
        case ControlKind::kComboBox: {
            auto* b = new wxChoice(surface, c.id, pos, wxSize(size.x, -1), 0, nullptr, (c.style & kSorted) ? wxCB_SORT : 0);
            b->Bind(wxEVT_CHOICE, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return b;
        }
        case ControlKind::kComboEdit: {
            auto* b = new wxComboBox(surface, c.id, text, pos, wxSize(size.x, -1), 0, nullptr,
                                     wxCB_DROPDOWN | ((c.style & kSorted) ? wxCB_SORT : 0));
            b->Bind(wxEVT_COMBOBOX, [this, id = c.id](wxCommandEvent&) { Command(id); });
            return b;
        }
        case ControlKind::kListControl:
            return new wxListCtrl(surface, c.id, pos, size,
                                  wxLC_REPORT | wxBORDER_SUNKEN | ((c.style & kNoHeader) ? wxLC_NO_HEADER : 0));
        case ControlKind::kTreeControl:
            return new wxTreeCtrl(surface, c.id, pos, size, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxBORDER_SUNKEN);
        case ControlKind::kTabControl: return new wxNotebook(surface, c.id, pos, size);
        case ControlKind::kProgressBar: return new wxGauge(surface, c.id, 100, pos, size);
        case ControlKind::kClass: {
            auto* host = dynamic_cast<WxHost*>(CurrentHost());
            if (host == nullptr) return nullptr;
            if (host_hwnd == nullptr) {
                RegisterDialogHostClass();
                host_hwnd = host->AdoptWindow(surface, kDialogHostClass, table.id);
                HostedDialogs()[host_hwnd] = self;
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
        dialog = new wxDialog(owner, table.id > 0 ? table.id : wxID_ANY, FromUtf8(table.caption), wxDefaultPosition,
                              wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        surface = dialog;
    }
    surface->SetFont(wxFont(wxFontInfo(table.font_points).FaceName("DejaVu Sans")));
    folded = table.folded_cy > 0;
    for (const ControlTemplate& c : table.controls) {
        const RECT r = ControlRect(c, units);
        wxWindow* window = MakeControl(c, r);
        if (window == nullptr) continue;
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
    dialog->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            CancelPressed();
            return;
        }
        event.Skip();
    });
    dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CancelPressed(); });
    if (self->on_init) self->on_init(*self);
}

Dialog::Dialog(DialogTemplate table, wxWindow* owner) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->table = std::move(table);
    impl_->owner = owner;
}

Dialog::~Dialog() {
    impl_->timers.clear();
    if (impl_->host_hwnd != nullptr) {
        HostedDialogs().erase(impl_->host_hwnd);
        for (auto& [id, c] : impl_->controls) {
            if (c.hwnd != nullptr) DestroyWindow(c.hwnd);
        }
    }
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

bool Dialog::Create() {
    if (impl_->surface == nullptr) impl_->Build();
    return impl_->dialog != nullptr;
}

wxWindow* Dialog::CreateAsPage(wxWindow* parent) {
    if (impl_->surface == nullptr) impl_->Build(parent);
    return impl_->surface;
}

void Dialog::Show(bool show) {
    if (impl_->dialog != nullptr) impl_->dialog->Show(show);
}

void Dialog::EndDialog(int code) {
    if (impl_->dialog == nullptr) return;
    if (impl_->modal) {
        impl_->dialog->EndModal(code);
    } else {
        impl_->dialog->Hide();
    }
}

void Dialog::SetCancelKeepsOpen(bool keep) { impl_->cancel_keeps_open = keep; }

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
    auto* b = new wxBitmapButton(impl_->surface, id, up_bitmap, old->GetPosition(), wxDefaultSize, wxBORDER_NONE);
    b->SetBitmapPressed(BitmapOfSurface(*down));
    // Sized to its images, as the images are the whole button.
    b->SetSize(up_bitmap.GetWidth(), up_bitmap.GetHeight());
    b->SetMinSize(b->GetSize());
    b->Enable(old->IsEnabled());
    b->Show(old->IsShown());
    b->MoveAfterInTabOrder(old);
    if (it->second.table != nullptr && it->second.table->kind == ControlKind::kDefaultButton) b->SetDefault();
    impl_->BindButton(b, id);
    old->Destroy();
    it->second.window = b;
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

namespace {
wxItemContainer* Items(wxWindow* window) { return dynamic_cast<wxItemContainer*>(window); }
}  // namespace

int Dialog::AddItem(int id, std::string_view text, std::intptr_t data) {
    const auto* c = impl_->Find(id);
    wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr;
    if (items == nullptr) return -1;
    return items->Append(FromUtf8(text), reinterpret_cast<void*>(data));
}

int Dialog::InsertItem(int id, int index, std::string_view text, std::intptr_t data) {
    const auto* c = impl_->Find(id);
    wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr;
    if (items == nullptr) return -1;
    if (index < 0 || static_cast<unsigned>(index) > items->GetCount()) return AddItem(id, text, data);
    return items->Insert(FromUtf8(text), static_cast<unsigned>(index), reinterpret_cast<void*>(data));
}

int Dialog::ItemCount(int id) const {
    const auto* c = impl_->Find(id);
    wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr;
    return items == nullptr ? 0 : static_cast<int>(items->GetCount());
}

std::intptr_t Dialog::ItemData(int id, int index) const {
    const auto* c = impl_->Find(id);
    wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr;
    if (items == nullptr || index < 0 || static_cast<unsigned>(index) >= items->GetCount()) return -1;
    return reinterpret_cast<std::intptr_t>(items->GetClientData(static_cast<unsigned>(index)));
}

int Dialog::GetSelection(int id) const {
    const auto* c = impl_->Find(id);
    wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr;
    return items == nullptr ? -1 : items->GetSelection();
}

void Dialog::SetSelection(int id, int index) {
    const auto* c = impl_->Find(id);
    if (wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr) items->SetSelection(index);
}

void Dialog::ResetContent(int id) {
    const auto* c = impl_->Find(id);
    if (wxItemContainer* items = c != nullptr ? Items(c->window) : nullptr) items->Clear();
}

bool Dialog::IsItemSelected(int id, int index) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return false;
    if (auto* drawn = dynamic_cast<DrawnListBox*>(c->window)) return drawn->IsSelected(index);
    if (auto* list = dynamic_cast<wxListBox*>(c->window)) {
        return index >= 0 && static_cast<unsigned>(index) < list->GetCount() && list->IsSelected(index);
    }
    return GetSelection(id) == index;
}

void Dialog::SelectItemRange(int id, int first, int last, bool select) {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return;
    if (auto* drawn = dynamic_cast<DrawnListBox*>(c->window)) {
        drawn->SelectRange(first, last, select);
    } else if (auto* list = dynamic_cast<wxListBox*>(c->window)) {
        if (first > last) std::swap(first, last);
        for (int i = std::max(first, 0); i <= last && static_cast<unsigned>(i) < list->GetCount(); ++i) {
            if (select) {
                list->SetSelection(i);
            } else {
                list->Deselect(i);
            }
        }
    }
}

void Dialog::SetTabStops(int id, const std::vector<int>& stops) {
    const auto* c = impl_->Find(id);
    if (auto* drawn = c != nullptr ? dynamic_cast<DrawnListBox*>(c->window) : nullptr) drawn->SetTabStops(stops);
}

void Dialog::SetItemSize(int id, int column_width, int item_height) {
    const auto* c = impl_->Find(id);
    if (auto* drawn = c != nullptr ? dynamic_cast<DrawnListBox*>(c->window) : nullptr) {
        drawn->SetColumnWidth(column_width);
        drawn->SetItemHeight(item_height);
    }
}

void Dialog::SetDrawItem(int id, DrawListItem draw) {
    const auto* c = impl_->Find(id);
    if (auto* drawn = c != nullptr ? dynamic_cast<DrawnListBox*>(c->window) : nullptr) drawn->SetDrawItem(std::move(draw));
}

RECT Dialog::ItemRect(int id, int index) const {
    const auto* c = impl_->Find(id);
    if (auto* drawn = c != nullptr ? dynamic_cast<DrawnListBox*>(c->window) : nullptr) return drawn->ItemRect(index);
    return {};
}

SIZE Dialog::ControlClientSize(int id) const {
    const auto* c = impl_->Find(id);
    if (c == nullptr) return {};
    const wxSize size = c->window->GetClientSize();
    return SIZE{size.x, size.y};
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

wxWindow* Dialog::ControlWindow(int id) const {
    const auto* c = impl_->Find(id);
    return c == nullptr ? nullptr : c->window;
}

}  // namespace platform::ui
