// Fuzzes what a server sends the HTTP client: the response bytes, split into receives as the
// network splits them, read by the client's response reader.
//
// Input: one byte that sets the receive sizes (the pieces run from 1 to that byte + 1 bytes, in a
// sequence it seeds), then the response. The same bytes read in one piece must give the same
// outcome: status, header map, redirect target and body.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "rating/http_client/header_map.h"
#include "rating/http_client/response_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Outcome {
    rating::ResponseReader::Step step = rating::ResponseReader::Step::kMore;
    int status = 0;
    rating::HeaderMap headers;
    std::string location;
    std::string body;
};

// Reads `response` in pieces of the sizes `next_size` gives.
template <typename NextSize>
Outcome Read(std::span<const std::uint8_t> response, NextSize next_size) {
    Outcome out;
    rating::ResponseReader reader(&out.headers, [&](std::span<const std::uint8_t> bytes) {
        Check(!bytes.empty());
        out.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    });
    std::size_t at = 0;
    while (at < response.size()) {
        const std::size_t n = std::min(next_size(), response.size() - at);
        out.step = reader.Feed(response.subspan(at, n));
        at += n;
        if (out.step != rating::ResponseReader::Step::kMore) {
            // The response is over for the reader: further pieces change nothing.
            const std::string body = out.body;
            Check(reader.Feed(response.subspan(at)) == out.step);
            Check(out.body == body);
            break;
        }
    }
    out.status = reader.status();
    out.location = reader.location();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t largest = static_cast<std::size_t>(data[0]) + 1;
    const std::span<const std::uint8_t> response(data + 1, size - 1);

    std::uint32_t state = data[0];
    const Outcome split = Read(response, [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<std::size_t>(state >> 16) % largest + 1;
    });
    const Outcome whole = Read(response, [&] { return response.size() + 1; });

    Check(split.step == whole.step);
    Check(split.status == whole.status);
    Check(split.headers == whole.headers);
    Check(split.location == whole.location);
    Check(split.body == whole.body);

    using Step = rating::ResponseReader::Step;
    Check(split.step != Step::kWriteFailed);
    if (split.status != 200) Check(split.body.empty());
    if (split.step == Step::kRedirect) {
        Check(split.status == 301 || split.status == 302 || split.status == 303);
        Check(split.body.empty());
    }
    // "Authorization:" lines are skipped; a longer name that begins so is another header.
    Check(split.headers.count("Authorization") == 0);
    for (const auto& [name, value] : split.headers) {
        Check(!value.empty());
        Check(name.find("\r\n") == std::string::npos && value.find("\r\n") == std::string::npos);
    }
    // The body is what follows the header's blank line, the whole of it.
    if (split.status == 200 && split.step == Step::kMore) {
        const std::string_view text(reinterpret_cast<const char*>(response.data()), response.size());
        const std::size_t blank = text.find("\r\n\r\n");
        Check(blank != std::string_view::npos);
        Check(split.body == text.substr(blank + 4));
        Check(blank + 4 <= rating::kMaxHeaderLength);
    }
    return 0;
}
