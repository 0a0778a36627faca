#pragma once
// The progress window (dialog 103): a modeless window with a bar, its percentage and a Cancel
// button, over an owner that it keeps disabled while it exists. The work it shows runs on the GUI
// thread; each SetProgress and PollCancel first hands the waiting events to the ui layer, so the
// window repaints and Cancel is heard. Cancel only sets a flag, which PollCancel answers and
// clears.

#include <string>

#include "admin/database_backup_file.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_PROGRESS = 103;
inline constexpr int IDC_PROGRESS_BAR = 1003;
inline constexpr int IDC_PROGRESS_PERCENT = 1004;

platform::ui::DialogTemplate ProgressWindowTable();

class CProgressWindow : public BackupProgress {
public:
    explicit CProgressWindow(wxWindow* owner);
    ~CProgressWindow() override;

    // Disables the owner when it is enabled and makes the window; false when it cannot be made
    // (the owner is then enabled again).
    bool Create();
    // Enables the owner again when this window disabled it, then closes the window.
    void DestroyWindow();

    void SetProgress(int position) override;
    bool PollCancel() override;
    void Begin() override { Create(); }
    void End() override { DestroyWindow(); }

    platform::ui::Dialog& dialog() { return dialog_; }

    uint32_t caption_id = 126;
    int lower = 0;
    int upper = 100;
    int step = 10;

private:
    wxWindow* owner_;
    platform::ui::Dialog dialog_;
    bool cancelled_ = false;
    bool disabled_owner_ = false;
    bool created_ = false;
    std::string percent_;
};

}  // namespace admin
