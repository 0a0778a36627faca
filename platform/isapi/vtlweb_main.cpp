// vtlweb: the web server of the web reports. The engine starts it detached, with no arguments,
// in the web server's directory, and never stops it; it serves until SIGTERM (or SIGINT), lets
// the requests in progress finish, and exits 0. It exits 1 when it cannot listen, 2 for a wrong
// argument. With a port of 0 it prints the port it got on a line of its own.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/isapi/server_settings.h"
#include "platform/isapi/web_server.h"

int main(int argc, char** argv) {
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
        std::fprintf(stderr, "vtlweb: %s\nusage: vtlweb [--port N] [--listen ADDRESS] [--root DIR]\n",
                     error.c_str());
        return 2;
    }
    platform::isapi::WebServer server(options);
    if (!server.Start()) {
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
