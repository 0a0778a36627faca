#pragma once
// Reads an HTTP response as it arrives, piece by piece: gathers the header up to its blank line,
// takes the status and the header lines, tells of a redirect, and hands the body on when the
// status is 200. Knows nothing of sockets, so any split of the bytes can be fed to it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "rating/http_client/header_map.h"

namespace rating {

// The longest header, its blank line included. Real servers send headers longer than one
// receive, so the header is gathered across receives; a longer one ends the call.
inline constexpr std::size_t kMaxHeaderLength = 16384;

class ResponseReader {
public:
    enum class Step {
        kMore,           // feed the next piece
        kRedirect,       // a 301, 302 or 303 with a "Location:" line: start again at location()
        kHeaderTooLong,  // no blank line within kMaxHeaderLength bytes
        kWriteFailed,    // the body sink refused bytes
    };

    // Takes the bytes of a 200 response's body; false when they could not be kept.
    using BodySink = std::function<bool(std::span<const std::uint8_t>)>;

    // `headers` (may be null) receives the header lines; `sink` (may be empty) the body.
    ResponseReader(HeaderMap* headers, BodySink sink);

    // Takes the next piece of the response. After any step but kMore the response is over for
    // the reader, and later pieces give that step again.
    Step Feed(std::span<const std::uint8_t> piece);

    // The status of the line beginning "HTTP"; 0 while none has come.
    int status() const { return status_; }
    bool header_pending() const { return header_pending_; }
    // The redirect target, after kRedirect.
    const std::string& location() const { return location_; }

private:
    Step TakeHeader(std::string_view header);
    Step Deliver(std::span<const std::uint8_t> body);

    HeaderMap* headers_;
    BodySink sink_;
    std::string gathered_;
    bool header_pending_ = true;
    int status_ = 0;
    std::string location_;
    Step over_ = Step::kMore;
};

}  // namespace rating
