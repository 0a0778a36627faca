#include "platform/ui/wx/wx_common_dialogs.h"
#include "platform/ui/wx/wx_text.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

#include "platform/ui/event_loop.h"
#include "platform/ui/host.h"
#include "platform/ui/wx/common_dialog_logic.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/validation.h"
#include "platform/ui/wx/wx_dialog.h"

namespace platform::ui {
namespace {


}  // namespace

std::optional<std::string> FileOpenDialog(wxWindow* owner, const std::string& title, const std::string& filters,
                                          const std::string& default_name) {
    wxFileDialog dialog(owner, FromUtf8(title), wxEmptyString, FromUtf8(default_name), FromUtf8(filters),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return ToUtf8(dialog.GetPath());
}

std::optional<std::string> FileSaveDialog(wxWindow* owner, const std::string& title, const std::string& filters,
                                          const std::string& default_ext, const std::string& default_path) {
    const std::filesystem::path start(default_path);
    wxFileDialog dialog(owner, FromUtf8(title), FromUtf8(start.parent_path().string()),
                        FromUtf8(start.filename().string()), FromUtf8(filters), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return WithDefaultExtension(ToUtf8(dialog.GetPath()), default_ext);
}

std::optional<std::string> BrowseForFolder(wxWindow* owner, const std::string& title, const std::string& start) {
    wxDirDialog dialog(owner, FromUtf8(title), FromUtf8(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return ToUtf8(dialog.GetPath());
}

bool ChooseFont(wxWindow* owner, gdi::LOGFONT* font, gdi::COLORREF* colour) {
    const ChosenFont start = ChosenFontOf(*font);
    wxFontData data;
    wxFontInfo info(start.points);
    info.FaceName(FromUtf8(start.face)).Bold(start.bold).Italic(start.italic).Underlined(start.underline).Strikethrough(
        start.strike_out);
    data.SetInitialFont(wxFont(info));
    data.SetColour(wxColour(*colour & 0xFF, (*colour >> 8) & 0xFF, (*colour >> 16) & 0xFF));
    data.EnableEffects(true);
    wxFontDialog dialog(owner, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    ChosenFont answer;
    answer.face = ToUtf8(chosen.GetFaceName());
    answer.points = chosen.GetPointSize();
    answer.bold = chosen.GetWeight() >= wxFONTWEIGHT_SEMIBOLD;
    answer.italic = chosen.GetStyle() != wxFONTSTYLE_NORMAL;
    answer.underline = chosen.GetUnderlined();
    answer.strike_out = chosen.GetStrikethrough();
    *font = LogFontOf(answer);
    const wxColour c = dialog.GetFontData().GetColour();
    *colour = gdi::Rgb(c.Red(), c.Green(), c.Blue());
    return true;
}

struct FindDialog::Impl {
    wxFindReplaceData data;
    wxFindReplaceDialog* dialog = nullptr;
};

FindDialog::FindDialog(wxWindow* owner, const std::string& initial_text) : impl_(std::make_unique<Impl>()) {
    impl_->data.SetFindString(FromUtf8(initial_text));
    impl_->data.SetFlags(wxFR_DOWN);
    impl_->dialog = new wxFindReplaceDialog(owner, &impl_->data, "Find");
    impl_->dialog->Bind(wxEVT_FIND, [this](wxFindDialogEvent& e) {
        if (!on_find_next) return;
        Request r;
        r.text = ToUtf8(e.GetFindString());
        r.down = (e.GetFlags() & wxFR_DOWN) != 0;
        r.whole_word = (e.GetFlags() & wxFR_WHOLEWORD) != 0;
        r.match_case = (e.GetFlags() & wxFR_MATCHCASE) != 0;
        on_find_next(r);
    });
    impl_->dialog->Bind(wxEVT_FIND_NEXT, [this](wxFindDialogEvent& e) {
        wxFindDialogEvent again(wxEVT_FIND, e.GetId());
        again.SetFindString(e.GetFindString());
        again.SetFlags(e.GetFlags());
        impl_->dialog->GetEventHandler()->ProcessEvent(again);
    });
    impl_->dialog->Bind(wxEVT_FIND_CLOSE, [this](wxFindDialogEvent&) {
        if (on_close) on_close();
        impl_->dialog->Destroy();
        impl_->dialog = nullptr;
    });
    impl_->dialog->Show();
}

FindDialog::~FindDialog() {
    if (impl_->dialog != nullptr) impl_->dialog->Destroy();
}

wxFindReplaceDialog* FindDialog::Window() const { return impl_->dialog; }

bool PrintSetupDialog(wxWindow* owner, PageSetup* setup) {
    Dialog dialog(PrintSetupTable(), owner);
    dialog.on_init = [&](Dialog& d) {
        d.SetRadioIndex(kIdPaperA4, setup->paper == gdi::PaperSize::kLetter ? 1 : 0);
        d.SetRadioIndex(kIdPortrait, setup->orientation == gdi::Orientation::kLandscape ? 1 : 0);
    };
    dialog.on_ok = [&](Dialog& d) {
        setup->paper = d.GetRadioIndex(kIdPaperA4) == 1 ? gdi::PaperSize::kLetter : gdi::PaperSize::kA4;
        setup->orientation = d.GetRadioIndex(kIdPortrait) == 1 ? gdi::Orientation::kLandscape
                                                                : gdi::Orientation::kPortrait;
        return true;
    };
    return dialog.DoModal() == IDOK;
}

bool PrintDialog(wxWindow* owner, int max_page, PageSetup* setup) {
    Dialog dialog(PrintTable(), owner);
    dialog.on_init = [&](Dialog& d) {
        const bool range = setup->from_page > 0;
        d.SetRadioIndex(kIdAllPages, range ? 1 : 0);
        d.SetText(kIdFromPage, std::to_string(range ? setup->from_page : 1));
        d.SetText(kIdToPage, std::to_string(range && setup->to_page > 0 ? setup->to_page : max_page));
    };
    dialog.on_ok = [&](Dialog& d) {
        if (d.GetRadioIndex(kIdAllPages) != 1) {
            setup->from_page = setup->to_page = 0;
            return true;
        }
        std::int64_t from = 0, to = 0;
        if (auto e = ParseIntegerField(d.GetText(kIdFromPage), &from)) return d.ValidationFailed(kIdFromPage, *e);
        if (auto e = CheckIntegerRange(from, 1, max_page)) return d.ValidationFailed(kIdFromPage, *e);
        if (auto e = ParseIntegerField(d.GetText(kIdToPage), &to)) return d.ValidationFailed(kIdToPage, *e);
        if (auto e = CheckIntegerRange(to, from, max_page)) return d.ValidationFailed(kIdToPage, *e);
        setup->from_page = static_cast<int>(from);
        setup->to_page = static_cast<int>(to);
        return true;
    };
    return dialog.DoModal() == IDOK;
}

void InstallWxPrinting() {
    PrinterHandoff& h = CurrentPrinterHandoff();
    h.ask_save_path = [](const std::string& default_path) {
        wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        return FileSaveDialog(top, "Save the printout as PDF", "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*", "pdf",
                              default_path)
            .value_or(std::string());
    };
}

struct PrintProgress::Impl {
    wxDialog* dialog = nullptr;
    bool cancelled = false;
};

PrintProgress::PrintProgress(wxWindow* owner, const std::string& title) : impl_(std::make_unique<Impl>()) {
    impl_->dialog = new wxDialog(owner, wxID_ANY, FromUtf8(title), wxDefaultPosition, wxDefaultSize, wxCAPTION);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(impl_->dialog, wxID_ANY, "Printing..."), 0, wxALL, 12);
    auto* cancel = new wxButton(impl_->dialog, wxID_ANY, "Cancel");
    sizer->Add(cancel, 0, wxALL | wxALIGN_CENTER, 8);
    impl_->dialog->SetSizerAndFit(sizer);
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    impl_->dialog->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) {
            Cancel();
            return;
        }
        e.Skip();
    });
    impl_->dialog->CentreOnParent();
    impl_->dialog->Show();
    // Escape goes to the focused window: the progress window's.
    impl_->dialog->Raise();
    cancel->SetFocus();
}

PrintProgress::~PrintProgress() { impl_->dialog->Destroy(); }

void PrintProgress::Cancel() { impl_->cancelled = true; }

AbortCheck PrintProgress::Check() {
    return [this] {
        // The loop runs between pages: windows repaint and Escape reaches the progress window.
        if (wxTheApp != nullptr) {
            wxTheApp->SafeYieldFor(impl_->dialog, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
            wxTheApp->ProcessPendingEvents();
        }
        DispatchPosted();
        return impl_->cancelled;
    };
}

}  // namespace platform::ui
