// A GUI program started by the application tests through the wx start-up function:
//   ui_wx_app_fixture FOLDER run [ARGS...]     main frame; waits to be closed (SIGTERM, say)
//   ui_wx_app_fixture FOLDER logoff [ARGS...]  main frame; the session then ends
//   ui_wx_app_fixture FOLDER nowindow          the main window is not made
// It notes in FOLDER what happened: "ready" (with 1 when the splash would show, else 0) once the
// main window is up, "closed" when the main window's close ran, "exit-hook" from its exit hook;
// the last two are appended to, so that a second run of either shows.

#include <wx/app.h>
#include <wx/event.h>
#include <wx/mdi.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/ui/event_loop.h"
#include "platform/ui/wx/wx_application.h"
#include "platform/ui/wx/wx_frame.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string folder = argv[1];
    const std::string mode = argv[2];
    platform::ui::Application app("Vantrel Software", "vtl", "Vantrel");
    std::unique_ptr<platform::ui::MainFrame> frame;
    app.AddExitHook([&] { std::ofstream(folder + "/exit-hook", std::ios::app) << (frame ? "frame" : "none"); });
    // Added later, so it runs first: the frame goes before the hook above looks.
    app.AddStartHook([&] {
        app.AddExitHook([&] { frame.reset(); });
        return true;
    });
    // Arguments after the mode are the program's own command line.
    char* program_argv[64] = {argv[0]};
    int program_argc = 1;
    for (int i = 3; i < argc && program_argc < 63; ++i) program_argv[program_argc++] = argv[i];
    program_argv[program_argc] = nullptr;
    return platform::ui::RunWxApplication(
        app, program_argc, program_argv, [&](const platform::ui::CommandLine& line) -> wxWindow* {
            if (mode == "nowindow") return nullptr;
            platform::ui::MainFrame::Options options;
            options.title = app.Title();
            platform::ui::MenuItemSpec exit_item;
            exit_item.id = 57665;
            exit_item.text = "E&xit";
            options.menus = {{"&File", {exit_item}}};
            frame = std::make_unique<platform::ui::MainFrame>(options);
            frame->on_close = [folder] {
                std::ofstream(folder + "/closed", std::ios::app) << "1";
                return true;
            };
            std::ofstream(folder + "/ready") << (line.ShowSplash() ? "1" : "0");
            if (mode == "logoff") {
                platform::ui::PostToGuiThread([] { wxTheApp->QueueEvent(new wxCloseEvent(wxEVT_END_SESSION)); });
            }
            return frame->Window();
        });
}

// GTK leaves its D-Bus connection and a few GLib blocks behind at exit; they are the toolkit's
// own, not the program's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libfontconfig.so\n";
}
