#pragma once
// The start of a GUI program on wx, for its main: wx on the display, the wx host of the ui core,
// the wx message boxes and printing, SIGTERM, SIGINT, SIGHUP and log-off or shutdown closing the
// main window as its close button does; then the application's start hooks, the main window the program makes,
// the loop until that window is gone, and the exit hooks, while wx still runs (so that objects
// holding windows may go in an exit hook).

#include <functional>

#include "platform/ui/wx/application.h"

class wxWindow;

namespace platform::ui {

// `make_main_window` runs after the start hooks with the parsed command line and answers the main
// window; null ends the start with code 1 (the exit hooks still run). The main window is closed
// by its own close (as the close box does) unless the program sets another close with
// Application::SetCloseMainWindow. Answers the program's exit code: 1 when wx cannot start (no
// display), the start fails or the window is not made; else the code given to PostQuitMessage,
// 0 when the loop ended because the main window went.
int RunWxApplication(Application& app, int argc, char** argv,
                     const std::function<wxWindow*(const CommandLine& line)>& make_main_window);

}  // namespace platform::ui
