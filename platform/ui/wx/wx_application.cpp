#include "platform/ui/wx/wx_application.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/window.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/event_loop.h"
#include "platform/ui/wx/wx_common_dialogs.h"
#include "platform/ui/wx/wx_host.h"
#include "platform/ui/wx/wx_message_box.h"

namespace platform::ui {
namespace {

// The application object wx needs; the session's end closes the main window.
class ProgramApp : public wxApp {
public:
    bool OnInit() override { return true; }
    Application* application = nullptr;

    void CloseForSession() {
        if (application != nullptr) application->CloseMainWindow();
    }
};

}  // namespace

int RunWxApplication(Application& app, int argc, char** argv,
                     const std::function<wxWindow*(const CommandLine& line)>& make_main_window) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const CommandLine line = ParseCommandLine(args);

    auto* wx_app = new ProgramApp;
    wx_app->application = &app;
    wxApp::SetInstance(wx_app);
    int wx_argc = argc;
    if (!wxEntryStart(wx_argc, argv)) {
        std::fprintf(stderr, "%s: the display cannot be opened\n", app.Program().c_str());
        return 1;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 1;
    }
    wx_app->SetAppName(wxString::FromUTF8(app.Program()));
    wx_app->SetAppDisplayName(wxString::FromUTF8(app.Title()));
    // Log-off and shutdown close the program as its close button does.
    wx_app->Bind(wxEVT_END_SESSION, [wx_app](wxCloseEvent&) { wx_app->CloseForSession(); });

    int code = 1;
    {
        auto host = std::make_unique<WxHost>();
        if (host->Installed()) {
            InstallWxMessageBoxes();
            InstallWxPrinting();
            wxWindow* main_window = nullptr;
            app.AddStartHook([&] {
                main_window = make_main_window(line);
                if (main_window == nullptr) return false;
                wx_app->SetTopWindow(main_window);
                // The loop ends when the main window goes.
                main_window->Bind(wxEVT_DESTROY, [&main_window](wxWindowDestroyEvent& event) {
                    if (event.GetEventObject() == main_window) {
                        main_window = nullptr;
                        PostQuitMessage(0);
                    }
                    event.Skip();
                });
                return true;
            });
            app.SetCloseMainWindow([&main_window] {
                if (main_window != nullptr) {
                    main_window->Close();
                } else {
                    PostQuitMessage(0);
                }
            });
            app.HandleTerminationSignal();
            code = app.Run();
            app.SetCloseMainWindow(nullptr);
            // What the exit hooks left goes while wx still runs.
            if (main_window != nullptr) main_window->Destroy();
            for (int i = 0; i < 3 && wxTheApp->ProcessIdle(); ++i) {
            }
        } else {
            std::fprintf(stderr, "%s: the window layer cannot start\n", app.Program().c_str());
        }
    }
    SetMessageBoxPresenter({});
    wxEntryCleanup();
    return code;
}

}  // namespace platform::ui
