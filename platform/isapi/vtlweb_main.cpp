// vtlweb: the web server of the web reports. The engine starts it detached, with no arguments,
// in the web server's directory, and never stops it; it serves until SIGTERM (or SIGINT), lets
// the requests in progress finish, and exits 0. Started as root it binds its port and then runs
// as the account of its settings, and refuses to serve as root when it cannot become it. It
// exits 1 when it cannot listen, 2 for a wrong argument, 3 when it refuses to run as root. With
// a port of 0 it prints the port it got on a line of its own.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/file_modes.h"
#include "platform/isapi/account_switch.h"
#include "platform/isapi/server_settings.h"
#include "platform/isapi/web_server.h"
#include "platform/log/event_log.h"

namespace {

void Say(std::uint32_t code, const std::string& text) {
    std::fprintf(stderr, "vtlweb: %s\n", text.c_str());
    const std::string strings[] = {text};
    platform::log::WriteEventLog(platform::isapi::kEventSource, code, strings);
}

}  // namespace

int main(int argc, char** argv) {
    platform::fs::SetProgramUmask();
    // The stop signals are taken by this thread alone: the server's threads inherit them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    platform::isapi::WebServerOptions options;
    std::string error;
    if (!platform::isapi::ReadServerOptions(std::vector<std::string>(argv + 1, argv + argc),
                                            &options, &error)) {
        std::fprintf(stderr,
                     "vtlweb: %s\nusage: vtlweb [--port N] [--listen ADDRESS] [--root DIR] "
                     "[--user ACCOUNT]\n",
                     error.c_str());
        return 2;
    }
    platform::isapi::WebServer server(options);
    if (!server.Listen()) {
        std::fprintf(stderr, "vtlweb: %s\n", server.error().c_str());
        return 1;
    }
    switch (platform::isapi::RunAsAccount(options.account, &error)) {
    case platform::isapi::AccountSwitch::kRefused:
        Say(platform::isapi::kEventNotSwitched, "refusing to serve as root: " + error);
        return 3;
    case platform::isapi::AccountSwitch::kSwitched:
        if (::access(options.document_root.c_str(), R_OK | X_OK) != 0) {
            Say(platform::isapi::kEventRootUnreadable,
                "the account \"" + options.account + "\" cannot read the document root " +
                    options.document_root);
        }
        break;
    case platform::isapi::AccountSwitch::kNotRoot:
        break;
    }
    if (!server.Serve()) {
        std::fprintf(stderr, "vtlweb: %s\n", server.error().c_str());
        return 1;
    }
    if (options.port == 0) {
        std::printf("%u\n", static_cast<unsigned>(server.port()));
        std::fflush(stdout);
    }
    int signal_number = 0;
    while (sigwait(&stop_signals, &signal_number) != 0) {
    }
    server.Stop();
    return 0;
}
