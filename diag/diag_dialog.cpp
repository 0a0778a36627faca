#include "diag/diag_dialog.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "diag/diag_strings.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/resources.h"
#include "platform/ui/wx/wx_frame.h"
#include "platform/ui/wx/wx_host.h"

namespace diag {
namespace {

using platform::ui::ControlKind;

// The program's icon in the sizes the window manager shows: as drawn, and small.
wxIconBundle DialogIcons() {
    wxIconBundle icons;
    const std::unique_ptr<platform::gdi::ImageSurface> image = platform::ui::LoadResourceSurface(kDiagProgram, kDiagIconId);
    if (image == nullptr) return icons;
    platform::gdi::Rect area{0, 0, image->Width(), image->Height()};
    const std::vector<std::uint8_t> rgb = image->CopyRgb(&area);
    wxImage picture(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), picture.GetData());
    wxIcon big;
    big.CopyFromBitmap(wxBitmap(picture));
    icons.AddIcon(big);
    wxIcon small;
    small.CopyFromBitmap(wxBitmap(picture.Scale(16, 16, wxIMAGE_QUALITY_HIGH)));
    icons.AddIcon(small);
    return icons;
}

}  // namespace

platform::ui::DialogTemplate DiagDialogTable() {
    platform::ui::DialogTemplate table;
    table.id = kDiagDialogId;
    table.caption = kDiagTitle;
    table.cx = 186;
    table.cy = 66;
    auto add = [&](ControlKind kind, const char* text, int id, int x, int y, int cx, int cy, unsigned style = 0) {
        table.controls.push_back(platform::ui::MakeControl(kind, text, id, x, y, cx, cy, style));
    };
    add(ControlKind::kButton, "Start Capture", kStartCaptureButton, 7, 7, 60, 14);
    add(ControlKind::kButton, "Stop Capture", kStopCaptureButton, 7, 25, 60, 14);
    add(ControlKind::kDefaultButton, "Close", kCloseButton, 129, 7, 50, 14);
    add(ControlKind::kStatic, "Bytes:", -1, 7, 47, 24, 8);
    add(ControlKind::kEdit, "0", kBytesField, 33, 45, 84, 12, platform::ui::kReadOnly | platform::ui::kNumberOnly);
    return table;
}

CDiagDlg::CDiagDlg(DiagReport& report, std::string transport_library) : dialog_(DiagDialogTable()) {
    DiagView view;
    view.enable = [this](int id, bool enable) { dialog_.Enable(id, enable); };
    view.show_total = [this](std::uint64_t total) { dialog_.SetText(kBytesField, std::to_string(total)); };
    view.message = [this](std::uint32_t id) { ShowBox(id); };
    view.post = [](std::function<void()> work) { platform::ui::PostToGuiThread(std::move(work)); };
    session_ = std::make_unique<DiagSession>(report, std::move(view), std::move(transport_library));

    dialog_.on_command = [this](platform::ui::Dialog&, int id) {
        if (id == kStartCaptureButton) session_->StartCapture();
        if (id == kStopCaptureButton) session_->StopCapture();
    };
    dialog_.on_ok = [this](platform::ui::Dialog&) {
        CloseDialog();
        return true;
    };
    dialog_.on_cancel = [this](platform::ui::Dialog&) { CloseDialog(); };
    box_timer_ = std::make_unique<wxTimer>();
    box_timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowPendingBoxes(); });
}

CDiagDlg::~CDiagDlg() {
    quiet_ = true;
    session_.reset();
    box_timer_.reset();
}

wxWindow* CDiagDlg::MainWindow() const { return dialog_.Window(); }

bool CDiagDlg::Create() {
    if (!dialog_.Create()) return false;
    dialog_.Window()->SetIcons(DialogIcons());
    return true;
}

void CDiagDlg::ShowAndReport() {
    dialog_.Window()->Centre();
    dialog_.Show(true);
    // The dialog paints before the report keeps the thread busy.
    platform::ui::DispatchWaitingEvents();
    platform::ui::MainFrame::WaitCursor wait;
    session_->WriteReport();
}

void CDiagDlg::Terminate() {
    quiet_ = true;
    // The box's own loop ends once this work is done; the program's loop then ends too.
    if (showing_box_) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->ScheduleExit(platform::ui::IDCANCEL);
    }
    CloseDialog();
}

void CDiagDlg::ShowBox(std::uint32_t string_id) {
    if (quiet_) return;
    // The close runs from the user's click, never from posted work: its box comes at once.
    if (closing_) {
        ShowBoxNow(string_id);
        return;
    }
    pending_boxes_.push_back(string_id);
    box_timer_->StartOnce(1);
}

void CDiagDlg::ShowPendingBoxes() {
    while (!pending_boxes_.empty() && !quiet_) {
        const std::uint32_t id = pending_boxes_.front();
        pending_boxes_.erase(pending_boxes_.begin());
        ShowBoxNow(id);
    }
}

void CDiagDlg::ShowBoxNow(std::uint32_t string_id) {
    showing_box_ = true;
    platform::ui::MessageBox(DiagString(string_id), kDiagTitle, platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
    showing_box_ = false;
}

void CDiagDlg::CloseDialog() {
    if (closing_) return;
    closing_ = true;
    {
        platform::ui::MainFrame::WaitCursor wait;
        session_->Close();
    }
    if (on_closed) on_closed();
}

}  // namespace diag
