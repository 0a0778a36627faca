#include "rating/http_client/http_proxy.h"

#include <mutex>

#include "platform/net/host_resolution.h"

namespace rating {
namespace {

// Requests on several threads read the setting; the lock makes a late change safe, not ordered.
std::mutex g_mutex;
ProxySetting g_proxy;

}  // namespace

int HttpSetProxy(std::string_view address, int port) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_proxy = ProxySetting{};
    std::uint32_t parsed = 0;
    if (!platform::net::ParseDottedAddress(address, &parsed)) return 0;
    if (port <= 0 || port > 65535) return 0;
    g_proxy = ProxySetting{true, parsed, static_cast<std::uint16_t>(port)};
    return 1;
}

ProxySetting CurrentProxy() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_proxy;
}

}  // namespace rating
