#include "platform/ui/wx/wx_listing_window.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::ui {

wxFrame* ShowListing(const std::string& title, const std::string& text) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxSize(720, 520));
    auto* view = new wxTextCtrl(frame, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    view->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    return frame;
}

wxFrame* ShowListingOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    std::string contents = text.str();
    // The files of the other platform end their lines with CR LF.
    std::string lines;
    lines.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') continue;
        lines += contents[i];
    }
    return ShowListing(std::filesystem::path(path).filename().string(), lines);
}

}  // namespace platform::ui
