// Fuzzes vtlweb's handling of what a browser sends, in process: the input is the byte stream of
// one connection, handed to the server as a connected socket of its own (no listening socket),
// from the address 192.0.2.7. The server reads the request line and headers, answers static files
// of a small document root (a page, a folder, a link leading out), refuses what it must, and
// passes requests for the extension's name to a probe extension that checks from inside what it
// is given (probe_extension.cpp).
//
// The answer comes within a bound that only a hang reaches, and every answer the server sends
// begins with a status line; the file outside the root is never sent.

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/support/scratch_folder.h"
#include "platform/isapi/web_server.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr char kSecret[] = "outside-the-root-7f3a";

platform::isapi::WebServer& Server() {
    static platform::isapi::WebServer* server = [] {
        const std::string base = fuzz_support::ScratchFolder("vtl-fuzz-vtlweb.");
        const std::string root = base + "/htdocs";
        std::filesystem::create_directories(root + "/sub");
        std::filesystem::create_directories(base + "/outside");
        std::ofstream(root + "/index.htm") << "start";
        std::ofstream(root + "/sub/index.htm") << "sub";
        std::ofstream(root + "/page.txt") << "text";
        std::ofstream(base + "/outside/secret.htm") << kSecret;
        std::filesystem::create_directory_symlink("../outside", root + "/out");
        platform::isapi::WebServerOptions options;
        options.document_root = root;
        options.extension_library = "libVtlFuzzProbe.so";
        options.listen = false;
        options.port = 80;
        auto* made = new platform::isapi::WebServer(options);
        Check(made->Start());
        Check(made->extension_loaded());
        return made;
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::isapi::WebServer& server = Server();
    int pair[2];
    Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0);
    const int client = pair[0];
    Check(server.AddConnection(pair[1], htonl(0xC0000207u)));

    // The request goes in while the answer comes out, so neither side waits on a full buffer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::size_t sent = 0;
    bool shut = false;
    std::string answer;
    for (;;) {
        Check(std::chrono::steady_clock::now() < deadline);
        if (sent == size && !shut) {
            ::shutdown(client, SHUT_WR);
            shut = true;
        }
        pollfd ready{client, static_cast<short>(POLLIN | (shut ? 0 : POLLOUT)), 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        if ((ready.revents & POLLOUT) != 0 && !shut) {
            const ssize_t n = ::send(client, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN) {
                sent = size;
            }
        }
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) break;
            if (n > 0) answer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(client);
    if (!answer.empty()) Check(answer.rfind("HTTP/1.", 0) == 0);
    // The file outside the root is never sent (a request that names the text itself may get it
    // back, in a header the probe echoes).
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    if (request.find(kSecret) == std::string_view::npos) Check(answer.find(kSecret) == std::string::npos);
    return 0;
}
