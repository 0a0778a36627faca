#pragma once
// The main window: "Vantrel Administrator", the File, Tools and Help menus of the command table
// with each command's prompt as its item's fly-by help in the first status pane, the status bar
// with the message pane and the CAP, NUM and SCRL indicators, and one empty view.

#include <memory>
#include <vector>

#include "platform/ui/wx/wx_frame.h"

class wxFrame;

namespace admin {

class CMainFrame {
public:
    // `application` receives the commands after the frame (the program's command target).
    explicit CMainFrame(platform::ui::CommandTarget* application);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    platform::ui::MainFrame& Frame() { return *frame_; }
    // The frame's window; null once it has closed.
    wxFrame* Window() const;

    // The menus of the command table, in order.
    static std::vector<platform::ui::MenuSpec> MenuSpecs();
    static platform::ui::MainFrame::Options FrameOptions(platform::ui::CommandTarget* application);

private:
    void UpdateIndicators();

    std::unique_ptr<platform::ui::MainFrame> frame_;
};

}  // namespace admin
