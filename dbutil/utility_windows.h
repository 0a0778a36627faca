#pragma once
// The utility's windows on the ui layer: the progress dialog 129 "Converting Database" (a text
// line, a progress bar and a Cancel button that only sets the dialog's Cancel flag) and the
// closing messages as message boxes with an OK button. A run with /silent, or without a display,
// makes none of them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbutil/message_display.h"
#include "dbutil/progress_dialog.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

namespace dbutil {

inline constexpr int kProgressDialogId = 129;
inline constexpr int kProgressTextId = 1000;
inline constexpr int kProgressBarId = 1001;

// Dialog 129 as its table gives it.
platform::ui::DialogTemplate ProgressDialogTable();

// The window of a progress dialog: dialog 129, modeless, shown when made.
class DialogProgressView : public ProgressView {
public:
    explicit DialogProgressView(CProgressDialog& owner);
    void ShowText(std::string_view text) override;
    void SetBarRange(uint32_t upper) override;
    void SetBarPosition(uint32_t position) override;
    void DispatchWaiting() override;
    void Close() override;

    platform::ui::Dialog& dialog() { return dialog_; }

private:
    platform::ui::Dialog dialog_;
};

// Makes a DialogProgressView for each progress dialog.
ProgressViewMaker WindowProgress();

// Each message in a box with an OK button under the program's title. Once the program is told to
// end (SIGTERM, the session's end) no box waits any more: the one open is closed, and later
// messages go to standard error.
class MessageBoxes : public MessageDisplay {
public:
    void Show(std::string_view text) override;
    void EndWaiting();
    bool ending() const { return ending_; }

private:
    bool ending_ = false;
    StandardErrorMessages standard_error_;
};

// The program's title, the caption of its boxes.
inline constexpr char kUtilityTitle[] = "vtldbutl";

// Runs the utility for the words after the program name with its windows on the display; when
// the display cannot be opened it runs without them. The exit code.
int RunWithWindows(int argc, char** argv, const std::vector<std::string>& words);

}  // namespace dbutil
