#pragma once
// vtlweb's server: HTTP on one IPv4 address and port, static files of the document root for GET
// and HEAD, and every request for kExtensionScriptName handed to the web extension. Each
// connection is served on a thread of its own, at most kConnectionLimit at once and at most
// kAddressConnectionLimit from one client address (so one host cannot take them all), and the
// extension runs for several requests at the same time.
//
// Answers of its own: 400 for a path that cannot be decoded or that climbs with "..", 404 for
// what is not a served file inside the root, 405 for a static path with another method, 413 for
// a body above kBodyLimit (before the extension sees any of it), 500 for an extension request
// while no extension is loaded or when its answer cannot be sent.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/isapi/extension_host.h"

struct MHD_Daemon;

namespace platform::isapi {

inline constexpr std::size_t kBodyLimit = 1024 * 1024;
inline constexpr unsigned kConnectionLimit = 64;
inline constexpr unsigned kAddressConnectionLimit = 8;
inline constexpr char kExtensionLibrary[] = "libVtlHttp.so";

// The server's entries in the event log (syslog), each with one text.
inline constexpr char kEventSource[] = "vtlweb";
inline constexpr std::uint32_t kEventCannotListen = 1;
inline constexpr std::uint32_t kEventExtensionNotLoaded = 2;
inline constexpr std::uint32_t kEventExtensionAnswerRefused = 3;
inline constexpr std::uint32_t kEventServerError = 4;
inline constexpr std::uint32_t kEventNotSwitched = 5;     // vtlweb refused to serve as root
inline constexpr std::uint32_t kEventRootUnreadable = 6;  // its account cannot read the root

struct WebServerOptions {
    std::string listen_address = "0.0.0.0";  // dotted IPv4
    std::uint16_t port = 80;                 // 0: a free port, then port() tells which
    std::string document_root;
    std::string extension_library = kExtensionLibrary;
    // False: no listening socket; connections come only through AddConnection (served in
    // process, as the fuzz target of the request handling serves them).
    bool listen = true;
    // The account the program runs as once it listens (vtlweb's own step: the server does not
    // switch).
    std::string account;
};

class WebServer {
public:
    explicit WebServer(WebServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Loads the extension (a failure is logged, and static files are still served) and starts
    // listening. false with error() set when it cannot listen.
    bool Start() { return Listen() && Serve(); }
    // The two halves of Start, so that a program can give up root between them: the extension
    // loaded and the socket bound and listening (port() known), then the serving of it.
    bool Listen();
    bool Serve();
    // Stops listening and waits for the requests in progress.
    void Stop();
    // Serves a connected stream socket as a connection from the IPv4 `client_address` (network
    // byte order); the server owns `fd` from then on. False when it is not taken (it is closed).
    bool AddConnection(int fd, std::uint32_t client_address);

    std::uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    bool extension_loaded() const { return extension_.loaded(); }

    struct Request;  // one request's state, inside the server

private:
    friend struct Handlers;

    WebServerOptions options_;
    ExtensionHost extension_;
    MHD_Daemon* daemon_ = nullptr;
    int listen_fd_ = -1;  // bound, until the daemon takes it
    std::uint16_t port_ = 0;
    std::string error_;
};

}  // namespace platform::isapi
