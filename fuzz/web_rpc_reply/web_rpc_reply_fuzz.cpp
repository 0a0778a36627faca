// Fuzzes the web extension's RPC client as it reads a server's answers: the bind acknowledgement,
// the response frame and the page and result of a page operation, then of the site look-up.
//
// Input: the bytes a server sends on the connection after the client's bind, as they stand; the
// stand-in server on run/vtllpc of a private machine root writes them and closes. Invariant: a
// page the call wrote holds a NUL within its 256 bytes (a server may answer -1 itself).

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_wire.h"
#include "webext/web_rpc_client.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

char g_root[] = "/tmp/vtl-fuzz-reply-XXXXXX";

void RemoveRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

// A machine root of this process with run/ in it, and the listening socket of run/vtllpc.
int Listener() {
    static const int fd = [] {
        char* dir = g_root;
        Check(mkdtemp(dir) != nullptr);
        std::atexit(RemoveRoot);
        setenv("VANTREL_ROOT", dir, 1);
        std::filesystem::create_directories(std::string(dir) + "/run");
        const std::string path = platform::rpc::EndpointPath(web_rpc::kEndpoint);
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        Check(s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              listen(s, 4) == 0);
        return s;
    }();
    return fd;
}

// Serves one connection: reads the bind, sends the input, closes.
void ServeOnce(const std::uint8_t* data, std::size_t size) {
    const int client = accept(Listener(), nullptr, nullptr);
    if (client < 0) return;
    platform::rpc::Frame bind;
    if (platform::rpc::ReadFrame(client, &bind, 5000)) {
        platform::rpc::WriteFull(client, data, size, 5000);
    }
    shutdown(client, SHUT_WR);
    // Let the client read to the end before the connection goes.
    std::uint8_t sink[256];
    while (platform::rpc::ReadFull(client, sink, 1, 5000)) {
    }
    close(client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Listener();
    for (int call = 0; call < 2; ++call) {
        std::thread server(ServeOnce, data, size);
        char page[webext::kWebPageBufferSize];
        std::memset(page, 'x', sizeof page);
        if (call == 0) {
            webext::CallWebLogin("client", "password", page, 1);
            // A server may answer -1 itself, so the result does not tell whether the page was
            // written: a written page, though, always ends within its 256 bytes.
            bool written = false;
            for (const char c : page) written = written || c != 'x';
            if (written) Check(std::memchr(page, '\0', sizeof page) != nullptr);
        } else {
            webext::CallWebLookupSite("www.example.com");
        }
        server.join();
    }
    return 0;
}
