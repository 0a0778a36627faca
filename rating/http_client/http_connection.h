#pragma once
// One attempt's TCP connection of a request: where it goes (the proxy or the URL's host), the
// socket bound to any local address and connected, whole sends, and the response read in pieces
// into a ResponseReader until the server's orderly close. Every step first looks at the cancel
// handle; the socket is registered with it while open, and closed on every path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/tcp_socket.h"
#include "rating/http_client/http_cancel.h"
#include "rating/http_client/http_url.h"
#include "rating/http_client/response_reader.h"

namespace rating {

struct HttpTarget {
    HttpUrl url;
    bool via_proxy = false;
    std::uint32_t address = 0;  // network byte order
    std::uint16_t port = 0;

    // What the request line names: the whole URL through a proxy, else the path.
    std::string RequestTarget(std::string_view whole_url) const {
        return via_proxy ? std::string(whole_url) : url.path;
    }
};

// Splits `url` and finds the address to connect to: the proxy's when one is set, else the host's
// (a dotted address as it is, a name through the resolver in force, its first IPv4 address). False when the URL is refused or there is no address.
bool FindHttpTarget(std::string_view url, HttpTarget* out);

class HttpConnection {
public:
    enum class Outcome { kClosed, kRedirect, kFailed };

    // `cancel` may be null; `receive_timeout_ms` is platform::net::kNoTimeLimit for none.
    HttpConnection(HttpCancel* cancel, std::uint32_t receive_timeout_ms)
        : cancel_(cancel), receive_timeout_ms_(receive_timeout_ms) {}
    ~HttpConnection() { Close(); }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Closes the previous socket, opens a new one (with keep-alive when asked), binds it to any
    // local address and port and connects it to the target. False on any failure.
    bool Connect(const HttpTarget& target, bool keep_alive);
    // Sends every byte of `bytes` in one send call. False unless all went out.
    bool Send(std::string_view bytes);
    // Receives pieces of at most `piece_size` bytes into `reader` until the server closes
    // (kClosed), the reader reports a redirect (kRedirect), or anything fails.
    Outcome ReadResponse(ResponseReader& reader, std::size_t piece_size);

    void Close();
    bool Cancelled() const { return cancel_ != nullptr && cancel_->Cancelled(); }

private:
    HttpCancel* const cancel_;
    const std::uint32_t receive_timeout_ms_;
    platform::net::TcpSocket socket_;
    bool attached_ = false;
};

}  // namespace rating
