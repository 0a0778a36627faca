#pragma once
// The application object of a GUI program, without the toolkit: its per-user profile, start and
// exit hooks, the command line's flags, the title, and SIGTERM, SIGINT (Ctrl+C in the terminal
// that started it) and SIGHUP (that terminal closed), each of which closes the program as its
// close button does (the main window's close runs on the GUI thread; the exit hooks run when
// the loop ends). wx_application.h runs it on wx for the programs' main.

#include <functional>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/ui/wx/command_routing.h"

namespace platform::ui {

// The flags of the command line the programs look at.
struct CommandLine {
    // Started embedded or automated by another program: no splash window.
    bool embedded = false;
    bool automated = false;
    bool ShowSplash() const { return !embedded && !automated; }
    std::vector<std::string> arguments;  // everything else, in order
};
// "/Embedding", "-Embedding", "/Automation", "-Automation" (any case) are flags; the rest stays.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

class Application : public CommandTarget {
public:
    // `registry_key`: the maker's key of the per-user profile ("Vantrel Software", "Orbisal").
    Application(std::string registry_key, std::string program, std::string title);
    ~Application() override;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    const std::string& Program() const { return program_; }
    profile::Profile Profile() const;
    std::string ProfilePath() const;

    // Start hooks run in order before the loop (false from one ends the start with code 1); exit
    // hooks run after it, in reverse order of adding.
    void AddStartHook(std::function<bool()> hook);
    void AddExitHook(std::function<void()> hook);
    bool RunStartHooks();
    void RunExitHooks();

    // What closes the main window as its close button does; SIGTERM, SIGINT and SIGHUP call it on
    // the GUI thread.
    void SetCloseMainWindow(std::function<void()> close);
    // Turns SIGTERM, SIGINT and SIGHUP into that close (until the object goes): one close for each
    // signal received.
    bool HandleTerminationSignal();
    // Closes the main window now, as SIGTERM does (log-off and shutdown); without a close set,
    // the loop ends.
    void CloseMainWindow();

    // The loop with the hooks around it: start hooks, the loop (RunMessageLoop), exit hooks.
    int Run();

private:
    std::string registry_key_;
    std::string program_;
    std::string title_;
    std::vector<std::function<bool()>> start_hooks_;
    std::vector<std::function<void()>> exit_hooks_;
    bool exit_hooks_ran_ = false;
    std::function<void()> close_main_window_;
    bool handling_signal_ = false;
};

}  // namespace platform::ui
