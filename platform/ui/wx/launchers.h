#pragma once
// Starting other programs for the user: a site address in the desktop's browser, a help page, a
// read-only listing (listing_window.h). Site names and URL cells come from captured traffic, so
// an address is handed over only when it is plainly a web, ftp or news address: as one argument
// of xdg-open, never through a shell, and never when it could read as an option.
//
// The runner is replaceable: tests record the argument vectors and start nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// Runs argv (argv[0] looked up along PATH) without waiting; false when it could not start.
using ProgramRunner = std::function<bool(const std::vector<std::string>& argv)>;
// Replaces the runner (an empty one restores the real one); answers the one it replaced.
ProgramRunner SetProgramRunner(ProgramRunner runner);
bool RunProgram(const std::vector<std::string>& argv);

// http, https, ftp and news addresses (scheme without regard to case) without control
// characters or blanks, not starting with "-".
bool IsLaunchableUrl(std::string_view url);
// Opens an address the test above accepts; false (nothing started) otherwise.
bool OpenUrl(std::string_view url);

// The help pages: "<id>.html" in `folder` (default: share/vantrel/help/<program> beside the
// installation's bin folder). Opens the page of a context id when it is installed; false and
// nothing started otherwise.
void SetHelpFolder(std::string folder);
std::string HelpFolder();
bool OpenHelp(unsigned context_id);

}  // namespace platform::ui
