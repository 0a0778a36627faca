#include "rating/http_client/http_url.h"

#include <charconv>

#include "rating/http_client/header_map.h"

namespace rating {
namespace {

constexpr std::string_view kScheme = "http://";

}  // namespace

bool SplitHttpUrl(std::string_view url, HttpUrl* out) {
    if (url.size() > kMaxUrlLength || !StartsWithNoCase(url, kScheme)) return false;
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    out->path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    out->port = 80;
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view digits = host.substr(colon + 1);
        unsigned port = 0;
        // The number is read as far as its digits go; text after them is ignored.
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (result.ec != std::errc() || port == 0 || port > 65535) return false;
        out->port = static_cast<std::uint16_t>(port);
        host = host.substr(0, colon);
    }
    out->host = std::string(host);
    return true;
}

}  // namespace rating
