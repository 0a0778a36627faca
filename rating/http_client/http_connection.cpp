#include "rating/http_client/http_connection.h"

#include <vector>

#include "platform/net/host_resolution.h"
#include "platform/net/interfaces.h"
#include "rating/http_client/http_proxy.h"

namespace rating {

bool FindHttpTarget(std::string_view url, HttpTarget* out) {
    if (!SplitHttpUrl(url, &out->url)) return false;
    const ProxySetting proxy = CurrentProxy();
    out->via_proxy = proxy.in_use;
    if (proxy.in_use) {
        out->address = proxy.address;
        out->port = proxy.port;
        return true;
    }
    out->port = out->url.port;
    return platform::net::ResolveServerAddress(out->url.host, &out->address) == 0;
}

bool HttpConnection::Connect(const HttpTarget& target, bool keep_alive) {
    Close();
    if (platform::net::TcpSocket::Open(&socket_) != 0) return false;
    if (cancel_ != nullptr) {
        if (!cancel_->Attach(&socket_)) return false;
        attached_ = true;
    }
    if (keep_alive && socket_.SetKeepAlive(true) != 0) return false;
    if (socket_.Bind(platform::net::AnyAddress(), 0) != 0) return false;
    if (socket_.Connect(target.address, target.port, platform::net::kNoTimeLimit) != 0) return false;
    // A shutdown during the connect may leave it looking made.
    return !Cancelled();
}

bool HttpConnection::Send(std::string_view bytes) {
    if (Cancelled()) return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return socket_.Send(std::span(data, bytes.size())) == 0 && !Cancelled();
}

HttpConnection::Outcome HttpConnection::ReadResponse(ResponseReader& reader, std::size_t piece_size) {
    std::vector<std::uint8_t> piece(piece_size);
    for (;;) {
        if (Cancelled()) return Outcome::kFailed;
        std::size_t received = 0;
        if (socket_.Receive(piece, receive_timeout_ms_, &received) != 0) return Outcome::kFailed;
        // A cancelled request's receive ends as at the server's close: that is no close.
        if (received == 0) return Cancelled() ? Outcome::kFailed : Outcome::kClosed;
        switch (reader.Feed(std::span(piece.data(), received))) {
            case ResponseReader::Step::kMore:
                break;
            case ResponseReader::Step::kRedirect:
                return Outcome::kRedirect;
            case ResponseReader::Step::kHeaderTooLong:
            case ResponseReader::Step::kWriteFailed:
                return Outcome::kFailed;
        }
    }
}

void HttpConnection::Close() {
    if (attached_) {
        cancel_->Detach();
        attached_ = false;
    }
    socket_.Close();
}

}  // namespace rating
