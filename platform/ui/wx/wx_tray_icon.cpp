#include "platform/ui/wx/wx_tray_icon.h"

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>

#include "platform/ui/wx/tray_tip.h"

namespace platform::ui {

struct TrayIcon::Impl {
    std::unique_ptr<wxTaskBarIcon> icon;
    wxBitmap image;
    bool shown = false;
};

TrayIcon::TrayIcon() : impl_(std::make_unique<Impl>()) {}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Available() { return wxTaskBarIcon::IsAvailable(); }

bool TrayIcon::Add(const gdi::ImageSurface& image, std::string_view tip) {
    if (!Available()) return false;
    gdi::Rect area{0, 0, image.Width(), image.Height()};
    std::vector<std::uint8_t> rgb = image.CopyRgb(&area);
    wxImage picture(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), picture.GetData());
    impl_->image = wxBitmap(picture);
    if (!impl_->icon) {
        impl_->icon = std::make_unique<wxTaskBarIcon>();
        impl_->icon->Bind(wxEVT_TASKBAR_LEFT_UP, [this](wxTaskBarIconEvent&) {
            if (on_left_click) on_left_click();
        });
    }
    impl_->shown = impl_->icon->SetIcon(wxBitmapBundle(impl_->image), wxString::FromUTF8(TrayTip(tip)));
    return impl_->shown;
}

bool TrayIcon::SetTip(std::string_view tip) {
    if (!impl_->shown) return false;
    return impl_->icon->SetIcon(wxBitmapBundle(impl_->image), wxString::FromUTF8(TrayTip(tip)));
}

void TrayIcon::Remove() {
    if (impl_->icon) {
        if (impl_->shown) impl_->icon->RemoveIcon();
        impl_->icon.reset();
    }
    impl_->shown = false;
}

bool TrayIcon::Shown() const { return impl_->shown; }

}  // namespace platform::ui
