#pragma once
// The request dialogs' window in the program: the ui layer's Dialog on the dialog's table, run
// modally from hidden (Dialog::DoModalHidden), with the program-wide wait cursor of the main
// frame.

#include <memory>
#include <optional>
#include <string_view>

#include "console/request_window.h"
#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_frame.h"

namespace console {

class DialogRequestWindow : public RequestWindow {
public:
    explicit DialogRequestWindow(const platform::ui::DialogTemplate& table);
    ~DialogRequestWindow() override;

    int RunModalHidden(const std::function<void()>& init) override;
    void Show() override;
    void End(int code) override;
    bool HasControl(int id) const override;
    void SetControlText(int id, std::string_view text) override;
    void EnableControl(int id, bool enable) override;
    void SetWaitCursor(bool on) override;

    platform::ui::Dialog& dialog() { return dialog_; }

private:
    platform::ui::Dialog dialog_;
    std::optional<platform::ui::MainFrame::WaitCursor> wait_cursor_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Puts the dialog windows in force for every request dialog of the program.
void InstallRequestWindows();

}  // namespace console
