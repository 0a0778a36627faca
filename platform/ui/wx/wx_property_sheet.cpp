#include "platform/ui/wx/wx_property_sheet.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>

namespace platform::ui {

void PropertyPage::SetModified(bool modified) {
    modified_ = modified;
    if (sheet_ != nullptr) sheet_->PageModified();
}

struct PropertySheet::Impl {
    PropertySheet* self = nullptr;
    std::string caption;
    Kind kind = Kind::kSheet;
    wxWindow* owner = nullptr;
    std::vector<PropertyPage*> pages;
    int start = 0;
    bool tabs_disabled = false;
    bool cancel_to_close = false;
    unsigned wizard_buttons = PSWIZB_NEXT;
    wxDialog* dialog = nullptr;
    wxBookCtrlBase* book = nullptr;
    wxButton *ok = nullptr, *cancel = nullptr, *apply = nullptr, *help = nullptr, *back = nullptr, *next = nullptr,
             *finish = nullptr;
    int current = -1;
    bool changing = false;
    bool modal = false;
    int end_code = 0;

    void End(int code) {
        end_code = code;
        if (modal) {
            dialog->EndModal(code);
        } else {
            dialog->Hide();
        }
    }

    bool Leave() {
        if (current < 0) return true;
        PropertyPage* page = pages[static_cast<std::size_t>(current)];
        return !page->on_kill_active || page->on_kill_active(*page);
    }

    void Enter(int index) {
        changing = true;
        book->ChangeSelection(static_cast<std::size_t>(index));
        changing = false;
        current = index;
        PropertyPage* page = pages[static_cast<std::size_t>(index)];
        if (page->on_set_active) page->on_set_active(*page);
        UpdateButtons();
    }

    bool ApplyAll() {
        if (!Leave()) return false;
        for (PropertyPage* page : pages) {
            if (page->on_apply) page->on_apply(*page);
            page->modified_ = false;
        }
        UpdateButtons();
        return true;
    }

    void UpdateButtons() {
        if (apply != nullptr) {
            bool any = false;
            for (PropertyPage* page : pages) any = any || page->modified_;
            apply->Enable(any);
        }
        if (cancel != nullptr) cancel->SetLabel(cancel_to_close ? "&Close" : "Cancel");
        if (kind == Kind::kWizard && back != nullptr) {
            back->Enable((wizard_buttons & PSWIZB_BACK) != 0);
            const bool finish_shown = (wizard_buttons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
            next->Show(!finish_shown);
            next->Enable((wizard_buttons & PSWIZB_NEXT) != 0);
            finish->Show(finish_shown);
            finish->Enable((wizard_buttons & PSWIZB_FINISH) != 0);
            if (finish_shown) {
                finish->SetDefault();
            } else {
                next->SetDefault();
            }
            dialog->Layout();
        }
    }

    wxButton* AddButton(wxSizer* row, int id, const char* label) {
        auto* b = new wxButton(dialog, id, label);
        row->Add(b, 0, wxALL, 4);
        return b;
    }

    void Build() {
        dialog = new wxDialog(owner, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (kind == Kind::kWizard) {
            book = new wxSimplebook(dialog, wxID_ANY);
        } else {
            book = new wxNotebook(dialog, wxID_ANY);
        }
        for (PropertyPage* page : pages) {
            wxWindow* panel = page->CreateAsPage(book);
            book->AddPage(panel, wxString::FromUTF8(page->Table().caption));
        }
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(book, 1, wxEXPAND | wxALL, kind == Kind::kWizard ? 0 : 7);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        if (kind == Kind::kWizard) {
            top->Add(new wxStaticLine(dialog), 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
            back = AddButton(row, wxID_ANY, "< &Back");
            next = AddButton(row, wxID_ANY, "&Next >");
            finish = AddButton(row, wxID_ANY, "Finish");
            cancel = AddButton(row, wxID_ANY, "Cancel");
            back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressBack(); });
            next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressNext(); });
            finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressFinish(); });
        } else {
            ok = AddButton(row, wxID_ANY, "OK");
            cancel = AddButton(row, wxID_ANY, "Cancel");
            apply = AddButton(row, wxID_ANY, "&Apply");
            help = AddButton(row, wxID_ANY, "Help");
            ok->SetDefault();
            ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressOk(); });
            apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressApply(); });
            help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
                if (self->on_help) self->on_help();
            });
            help->Enable(static_cast<bool>(self->on_help));
        }
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { self->PressCancel(); });
        top->Add(row, 0, wxEXPAND | wxALL, 4);
        dialog->SetSizerAndFit(top);
        dialog->SetEscapeId(wxID_NONE);
        dialog->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE) {
                self->PressCancel();
                return;
            }
            event.Skip();
        });
        dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { self->PressCancel(); });
        // A tab clicked: the page being left may refuse.
        book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
            if (changing) return;
            if (tabs_disabled || !Leave()) {
                event.Veto();
                return;
            }
        });
        book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            if (changing) return;
            current = -1;
            Enter(event.GetSelection());
        });
        if (!pages.empty()) Enter(std::min(start, static_cast<int>(pages.size()) - 1));
    }
};

PropertySheet::PropertySheet(std::string caption, Kind kind, wxWindow* owner) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->caption = std::move(caption);
    impl_->kind = kind;
    impl_->owner = owner;
}

PropertySheet::~PropertySheet() {
    for (PropertyPage* page : impl_->pages) page->sheet_ = nullptr;
    if (impl_->dialog != nullptr) impl_->dialog->Destroy();
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->sheet_ = this;
    impl_->pages.push_back(page);
}

void PropertySheet::SetStartPage(int index, bool tabs_disabled) {
    impl_->start = index;
    impl_->tabs_disabled = tabs_disabled;
}

void PropertySheet::CancelToClose() {
    impl_->cancel_to_close = true;
    impl_->UpdateButtons();
}

void PropertySheet::SetWizardButtons(unsigned buttons) {
    impl_->wizard_buttons = buttons;
    if (impl_->dialog != nullptr) impl_->UpdateButtons();
}

void PropertySheet::Create() {
    if (impl_->dialog == nullptr) impl_->Build();
}

int PropertySheet::DoModal() {
    Create();
    impl_->modal = true;
    impl_->dialog->CentreOnParent();
    const int code = impl_->dialog->ShowModal();
    impl_->modal = false;
    return code;
}

int PropertySheet::ActiveIndex() const { return impl_->current; }

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= static_cast<int>(impl_->pages.size())) return false;
    if (index == impl_->current) return true;
    if (!impl_->Leave()) return false;
    impl_->Enter(index);
    return true;
}

void PropertySheet::PressOk() {
    if (impl_->ApplyAll()) impl_->End(IDOK);
}

void PropertySheet::PressCancel() { impl_->End(IDCANCEL); }

void PropertySheet::PressApply() { impl_->ApplyAll(); }

void PropertySheet::PressBack() {
    if ((impl_->wizard_buttons & PSWIZB_BACK) == 0 || impl_->current <= 0) return;
    PropertyPage* page = impl_->pages[static_cast<std::size_t>(impl_->current)];
    const int target = page->on_wizard_back ? page->on_wizard_back(*page) : -1;
    impl_->Enter(target >= 0 ? target : impl_->current - 1);
}

void PropertySheet::PressNext() {
    if ((impl_->wizard_buttons & PSWIZB_NEXT) == 0) return;
    if (impl_->current + 1 >= static_cast<int>(impl_->pages.size())) return;
    if (!impl_->Leave()) return;
    PropertyPage* page = impl_->pages[static_cast<std::size_t>(impl_->current)];
    const int target = page->on_wizard_next ? page->on_wizard_next(*page) : -1;
    impl_->Enter(target >= 0 ? target : impl_->current + 1);
}

void PropertySheet::PressFinish() {
    if ((impl_->wizard_buttons & PSWIZB_FINISH) == 0) return;
    PropertyPage* page = impl_->pages[static_cast<std::size_t>(impl_->current)];
    if (page->on_wizard_finish && !page->on_wizard_finish(*page)) return;
    for (PropertyPage* p : impl_->pages) {
        if (p->on_apply) p->on_apply(*p);
    }
    impl_->End(ID_WIZFINISH);
}

bool PropertySheet::IsApplyEnabled() const { return impl_->apply != nullptr && impl_->apply->IsEnabled(); }

bool PropertySheet::IsButtonEnabled(unsigned wizard_button) const {
    const wxButton* b = wizard_button == PSWIZB_BACK     ? impl_->back
                        : wizard_button == PSWIZB_NEXT   ? impl_->next
                        : wizard_button == PSWIZB_FINISH ? impl_->finish
                                                         : nullptr;
    return b != nullptr && b->IsShown() && b->IsEnabled();
}

std::string PropertySheet::CancelText() const {
    return impl_->cancel != nullptr ? std::string(impl_->cancel->GetLabel().utf8_str()) : std::string();
}

bool PropertySheet::TabsEnabled() const { return !impl_->tabs_disabled; }

wxWindow* PropertySheet::Window() const { return impl_->dialog; }

void PropertySheet::PageModified() {
    if (impl_->dialog != nullptr) impl_->UpdateButtons();
}

}  // namespace platform::ui
