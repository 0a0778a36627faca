#pragma once
// The parts of an "http://" URL the client connects by.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rating {

// The longest URL the client takes, a redirect target included. A longer one is refused rather
// than cut: a cut URL names another resource.
inline constexpr std::size_t kMaxUrlLength = 255;

struct HttpUrl {
    std::string host;  // without the port
    std::uint16_t port = 80;
    std::string path;  // "/" when the URL has none
};

// Splits `url`, which must begin with "http://" (letters in any case): the host part runs to the
// first "/" after it, the path is the rest from that "/" on. A host part holding ":" ends its name
// there and gives the decimal port after it (its leading digits). False for another scheme, a URL
// longer than kMaxUrlLength, and a port that does not begin with a number from 1 to 65535.
bool SplitHttpUrl(std::string_view url, HttpUrl* out);

}  // namespace rating
