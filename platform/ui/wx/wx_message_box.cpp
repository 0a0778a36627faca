#include "platform/ui/wx/wx_message_box.h"
#include "platform/ui/wx/wx_text.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <string>

namespace platform::ui {
namespace {

wxDialog* g_open_box = nullptr;


wxArtID ArtOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::kStop: return wxART_ERROR;
        case MessageIcon::kQuestion: return wxART_QUESTION;
        case MessageIcon::kExclamation: return wxART_WARNING;
        case MessageIcon::kInformation: return wxART_INFORMATION;
        case MessageIcon::kNone: break;
    }
    return {};
}

int ShowWxMessageBox(std::string_view text, std::string_view caption, const MessageBoxLayout& layout) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (parent != nullptr && !parent->IsShown()) parent = nullptr;
    wxDialog dialog(parent, wxID_ANY, FromUtf8(caption), wxDefaultPosition, wxDefaultSize,
                    layout.escape_code == -1 ? wxCAPTION : wxCAPTION | wxCLOSE_BOX);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID art = ArtOf(layout.icon);
    if (!art.empty()) {
        row->Add(new wxStaticBitmap(&dialog, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0,
                 wxALL | wxALIGN_TOP, 12);
    }
    auto* label = new wxStaticText(&dialog, wxID_ANY, FromUtf8(text));
    label->Wrap(420);
    row->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);
    top->Add(row, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // The button ids are the answer codes offset past wx's own ids, so nothing of wx's reacts.
    constexpr int kBase = wxID_HIGHEST + 100;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const MessageButton& b = layout.buttons[i];
        auto* button = new wxButton(&dialog, kBase + b.code, FromUtf8(b.label));
        button->SetMinSize(wxSize(88, -1));
        button->Bind(wxEVT_BUTTON, [&dialog, code = b.code](wxCommandEvent&) { dialog.EndModal(code); });
        buttons->Add(button, 0, wxALL, 4);
        if (static_cast<int>(i) == layout.default_index) {
            button->SetDefault();
            button->SetFocus();
        }
    }
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(top);
    dialog.CentreOnParent();
    // Escape and the close box answer the set's escape code; without one they do nothing.
    dialog.SetEscapeId(wxID_NONE);
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, &layout](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            if (layout.escape_code != -1) dialog.EndModal(layout.escape_code);
            return;
        }
        event.Skip();
    });
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&dialog, &layout](wxCloseEvent& event) {
        if (layout.escape_code != -1) {
            dialog.EndModal(layout.escape_code);
        } else {
            event.Veto();
        }
    });
    wxDialog* outer = g_open_box;
    g_open_box = &dialog;
    const int code = dialog.ShowModal();
    g_open_box = outer;
    return code;
}

}  // namespace

void InstallWxMessageBoxes() { SetMessageBoxPresenter(ShowWxMessageBox); }

wxDialog* OpenMessageBox() { return g_open_box; }

}  // namespace platform::ui
