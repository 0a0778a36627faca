#include "platform/ui/wx/application.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "platform/ui/event_loop.h"
#include "platform/ui/wx/app_profile.h"
#include "platform/ui/wx/message_box.h"

namespace platform::ui {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// SIGTERM, SIGINT and SIGHUP reach the GUI thread through one pipe: the handler only writes a
// byte, a watcher thread posts the close, so each signal closes the main window as its close box
// does and the loop's end runs the exit hooks.
int g_signal_pipe[2] = {-1, -1};
std::mutex g_close_mutex;
std::function<void()> g_close;

void OnTerminationSignal(int) {
    const char c = 'T';
    if (g_signal_pipe[1] >= 0) (void)::write(g_signal_pipe[1], &c, 1);
}

void WatchSignals() {
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(g_signal_pipe[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        std::function<void()> close;
        {
            std::lock_guard lock(g_close_mutex);
            close = g_close;
        }
        if (close) {
            PostToGuiThread(close);
        } else {
            PostToGuiThread([] { PostQuitMessage(0); });
        }
    }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& arg : args) {
        const std::string lower = Lower(arg);
        if (lower == "/embedding" || lower == "-embedding") {
            line.embedded = true;
        } else if (lower == "/automation" || lower == "-automation") {
            line.automated = true;
        } else {
            line.arguments.push_back(arg);
        }
    }
    return line;
}

Application::Application(std::string registry_key, std::string program, std::string title)
    : registry_key_(std::move(registry_key)), program_(std::move(program)), title_(std::move(title)) {
    SetProgramTitle(title_);
}

Application::~Application() {
    if (handling_signal_) {
        std::lock_guard lock(g_close_mutex);
        g_close = nullptr;
    }
}

void Application::SetTitle(std::string title) {
    title_ = std::move(title);
    SetProgramTitle(title_);
}

profile::Profile Application::Profile() const { return AppProfile(registry_key_, program_); }
std::string Application::ProfilePath() const { return AppProfilePath(registry_key_, program_); }

void Application::AddStartHook(std::function<bool()> hook) { start_hooks_.push_back(std::move(hook)); }
void Application::AddExitHook(std::function<void()> hook) { exit_hooks_.push_back(std::move(hook)); }

bool Application::RunStartHooks() {
    for (const auto& hook : start_hooks_) {
        if (!hook()) return false;
    }
    return true;
}

void Application::RunExitHooks() {
    if (exit_hooks_ran_) return;
    exit_hooks_ran_ = true;
    for (auto it = exit_hooks_.rbegin(); it != exit_hooks_.rend(); ++it) (*it)();
}

void Application::SetCloseMainWindow(std::function<void()> close) {
    close_main_window_ = std::move(close);
    if (handling_signal_) {
        std::lock_guard lock(g_close_mutex);
        g_close = close_main_window_;
    }
}

bool Application::HandleTerminationSignal() {
    {
        std::lock_guard lock(g_close_mutex);
        g_close = close_main_window_;
    }
    handling_signal_ = true;
    static const bool installed = [] {
        if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) return false;
        std::thread(WatchSignals).detach();
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        bool all = true;
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
            all = ::sigaction(signal_number, &action, nullptr) == 0 && all;
        }
        return all;
    }();
    return installed;
}

void Application::CloseMainWindow() {
    if (close_main_window_) {
        close_main_window_();
    } else {
        PostQuitMessage(0);
    }
}

int Application::Run() {
    if (!RunStartHooks()) {
        RunExitHooks();
        return 1;
    }
    const int code = RunMessageLoop();
    RunExitHooks();
    return code;
}

}  // namespace platform::ui
