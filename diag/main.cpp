// vrdiag: the diagnostics program. Run in the program directory, it writes a report of the
// machine into ./vrdiag.log and, on request, records the frames the capture driver delivers into
// ./vrdiag.pkt.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "diag/diag_dialog.h"
#include "diag/diag_report.h"
#include "diag/owner_file.h"
#include "platform/fs/file_modes.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/application.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_application.h"

int main(int argc, char** argv) {
    platform::fs::SetProgramUmask();
    platform::ui::Application app("Orbisal", diag::kDiagProgram, diag::kDiagTitle);
    diag::DiagReport report;
    std::unique_ptr<diag::CDiagDlg> dialog;
    // The dialog goes while wx still runs, after the loop.
    app.AddStartHook([&] {
        app.AddExitHook([&] { dialog.reset(); });
        return true;
    });
    return platform::ui::RunWxApplication(app, argc, argv, [&](const platform::ui::CommandLine&) -> wxWindow* {
        platform::ui::SetProgramTitle(diag::kDiagTitle);
        int error = 0;
        if (!report.Open(diag::kReportFileName, &error)) {
            std::fprintf(stderr, "vrdiag: cannot create vrdiag.log: %s\n", std::strerror(error));
        }
        dialog = std::make_unique<diag::CDiagDlg>(report);
        if (!dialog->Create()) return nullptr;
        dialog->on_closed = [] { platform::ui::PostQuitMessage(0); };
        // Termination signals and the desktop session's end: nobody may be at the screen to
        // answer a box.
        app.SetCloseMainWindow([&] {
            if (dialog) {
                dialog->Terminate();
            } else {
                platform::ui::PostQuitMessage(0);
            }
        });
        platform::ui::PostToGuiThread([&] { dialog->ShowAndReport(); });
        return dialog->MainWindow();
    });
}
