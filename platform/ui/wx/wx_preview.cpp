#include "platform/ui/wx/wx_preview.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace platform::ui {
namespace {

// The preview draws at 72 pixels per inch: a page fits a screen at a readable size.
constexpr int kPreviewDpi = 72;

wxBitmap BitmapOf(const gdi::ImageSurface& surface) {
    gdi::Rect area{0, 0, surface.Width(), surface.Height()};
    std::vector<std::uint8_t> rgb = surface.CopyRgb(&area);
    wxImage image(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return wxBitmap(image);
}

}  // namespace

struct PreviewWindow::Impl {
    PrintableView* view = nullptr;
    std::function<void()> print;
    std::vector<std::unique_ptr<gdi::ImageSurface>> pages;
    int current = 0;
    wxFrame* frame = nullptr;
    wxScrolledWindow* canvas = nullptr;
    wxStaticText* page_label = nullptr;
    wxButton* next = nullptr;
    wxButton* prev = nullptr;
    wxBitmap bitmap;

    void ShowPage() {
        if (pages.empty()) return;
        bitmap = BitmapOf(*pages[static_cast<std::size_t>(current)]);
        canvas->SetVirtualSize(bitmap.GetWidth() + 40, bitmap.GetHeight() + 40);
        canvas->Refresh();
        page_label->SetLabel(wxString::Format("Page %d of %d", current + 1, static_cast<int>(pages.size())));
        next->Enable(current + 1 < static_cast<int>(pages.size()));
        prev->Enable(current > 0);
    }
};

PreviewWindow::PreviewWindow(PrintableView& view, std::string title, PageSetup setup, std::function<void()> print)
    : impl_(std::make_unique<Impl>()) {
    impl_->view = &view;
    impl_->print = std::move(print);
    impl_->pages = RenderPreviewPages(view, setup, kPreviewDpi);
    impl_->frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title) + " - Print Preview", wxDefaultPosition,
                               wxSize(720, 760));
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    auto* print_button = new wxButton(impl_->frame, wxID_ANY, "&Print...");
    impl_->next = new wxButton(impl_->frame, wxID_ANY, "&Next Page");
    impl_->prev = new wxButton(impl_->frame, wxID_ANY, "Pre&v Page");
    auto* close = new wxButton(impl_->frame, wxID_ANY, "&Close");
    impl_->page_label = new wxStaticText(impl_->frame, wxID_ANY, "");
    for (wxWindow* w : {static_cast<wxWindow*>(print_button), static_cast<wxWindow*>(impl_->next),
                        static_cast<wxWindow*>(impl_->prev), static_cast<wxWindow*>(close)}) {
        bar->Add(w, 0, wxALL, 3);
    }
    bar->Add(impl_->page_label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);
    impl_->canvas = new wxScrolledWindow(impl_->frame);
    impl_->canvas->SetBackgroundColour(wxColour(128, 128, 128));
    impl_->canvas->SetScrollRate(10, 10);
    impl_->canvas->Bind(wxEVT_PAINT, [impl = impl_.get()](wxPaintEvent&) {
        wxPaintDC dc(impl->canvas);
        impl->canvas->DoPrepareDC(dc);
        if (!impl->bitmap.IsOk()) return;
        // The sheet with a shadow, centred when the window is wider.
        const int width = std::max(impl->canvas->GetClientSize().x, impl->bitmap.GetWidth() + 40);
        const int x = (width - impl->bitmap.GetWidth()) / 2;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
        dc.DrawRectangle(x + 4, 24, impl->bitmap.GetWidth(), impl->bitmap.GetHeight());
        dc.DrawBitmap(impl->bitmap, x, 20);
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(bar, 0, wxEXPAND);
    top->Add(impl_->canvas, 1, wxEXPAND);
    impl_->frame->SetSizer(top);
    print_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Print(); });
    impl_->next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NextPage(); });
    impl_->prev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PrevPage(); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    impl_->frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
    impl_->ShowPage();
    impl_->frame->Show();
}

PreviewWindow::~PreviewWindow() { Close(); }

int PreviewWindow::PageCount() const { return static_cast<int>(impl_->pages.size()); }
int PreviewWindow::CurrentPage() const { return impl_->current + 1; }

void PreviewWindow::NextPage() {
    if (impl_->frame == nullptr || impl_->current + 1 >= PageCount()) return;
    ++impl_->current;
    impl_->ShowPage();
}

void PreviewWindow::PrevPage() {
    if (impl_->frame == nullptr || impl_->current == 0) return;
    --impl_->current;
    impl_->ShowPage();
}

void PreviewWindow::Print() {
    std::function<void()> print = impl_->print;
    Close();
    if (print) print();
}

void PreviewWindow::Close() {
    if (impl_->frame == nullptr) return;
    impl_->frame->Destroy();
    impl_->frame = nullptr;
}

bool PreviewWindow::IsOpen() const { return impl_->frame != nullptr; }

const gdi::ImageSurface* PreviewWindow::PageImage(int page) const {
    if (page < 1 || page > PageCount()) return nullptr;
    return impl_->pages[static_cast<std::size_t>(page - 1)].get();
}

wxFrame* PreviewWindow::Window() const { return impl_->frame; }

}  // namespace platform::ui
