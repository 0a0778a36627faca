#pragma once
// The one HTTP proxy of the process, used by every request while it is set. Set it before
// requests start; a request reads it at each attempt.

#include <cstdint>
#include <string_view>

namespace rating {

// Switches the proxy off, then on at `address` (a dotted IPv4 address; a host name is refused)
// and `port` (1 to 65535). 1 when the proxy is now in use, 0 when it stays off.
int HttpSetProxy(std::string_view address, int port);

struct ProxySetting {
    bool in_use = false;
    std::uint32_t address = 0;  // network byte order
    std::uint16_t port = 0;
};

ProxySetting CurrentProxy();

}  // namespace rating
