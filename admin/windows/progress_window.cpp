#include "admin/windows/progress_window.h"

#include <wx/dialog.h>
#include <wx/window.h>

#include "admin/admin_strings.h"
#include "admin/windows/dialog_table.h"
#include "platform/ui/wx/wx_host.h"

namespace admin {

namespace ui = platform::ui;

ui::DialogTemplate ProgressWindowTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_PROGRESS;
    table.caption = LoadAdminString(kIdsProgressCaption);
    table.cx = 200;
    table.cy = 48;
    AddControl(table, ControlKind::kProgressBar, "", IDC_PROGRESS_BAR, 7, 8, 186, 12);
    AddControl(table, ControlKind::kStatic, "", IDC_PROGRESS_PERCENT, 7, 29, 40, 8);
    AddControl(table, ControlKind::kButton, "Cancel", ui::IDCANCEL, 143, 27, 50, 14);
    return table;
}

CProgressWindow::CProgressWindow(wxWindow* owner) : owner_(owner), dialog_(ProgressWindowTable(), owner) {
    dialog_.SetCancelKeepsOpen(true);
    dialog_.on_cancel = [this](ui::Dialog&) { cancelled_ = true; };
}

CProgressWindow::~CProgressWindow() { DestroyWindow(); }

bool CProgressWindow::Create() {
    if (owner_ != nullptr && owner_->IsEnabled()) {
        owner_->Disable();
        disabled_owner_ = true;
    }
    if (!dialog_.Create()) {
        if (disabled_owner_) owner_->Enable();
        disabled_owner_ = false;
        return false;
    }
    created_ = true;
    dialog_.Window()->SetTitle(wxString::FromUTF8(LoadAdminString(caption_id)));
    dialog_.SetProgressRange(IDC_PROGRESS_BAR, upper - lower);
    dialog_.SetProgressPos(IDC_PROGRESS_BAR, 0);
    percent_ = ProgressPercentText(lower, lower, upper);
    dialog_.SetText(IDC_PROGRESS_PERCENT, percent_);
    dialog_.Window()->CentreOnParent();
    dialog_.Show(true);
    return true;
}

void CProgressWindow::DestroyWindow() {
    if (disabled_owner_ && owner_ != nullptr) owner_->Enable();
    disabled_owner_ = false;
    if (created_) dialog_.Show(false);
    created_ = false;
}

void CProgressWindow::SetProgress(int position) {
    ui::DispatchWaitingEvents();
    if (!created_) return;
    dialog_.SetProgressPos(IDC_PROGRESS_BAR, position - lower);
    const std::string text = ProgressPercentText(position, lower, upper);
    if (text != percent_) {
        percent_ = text;
        dialog_.SetText(IDC_PROGRESS_PERCENT, percent_);
    }
}

bool CProgressWindow::PollCancel() {
    ui::DispatchWaitingEvents();
    const bool cancelled = cancelled_;
    cancelled_ = false;
    return cancelled;
}

}  // namespace admin
