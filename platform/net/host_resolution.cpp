#include "platform/net/host_resolution.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <string>

#include "platform/net/winsock_errors.h"

namespace platform::net {
namespace {

std::mutex g_mutex;
HostResolver g_resolver;

int SystemResolve(std::string_view name, std::uint32_t* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(std::string(name).c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        if (rc == EAI_NONAME || rc == EAI_NODATA) return kWsaHostNotFound;
        if (rc == EAI_AGAIN) return kWsaTryAgain;
        return kWsaNoRecovery;
    }
    int result = kWsaHostNotFound;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            *address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            result = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

}  // namespace

bool ParseDottedAddress(std::string_view text, std::uint32_t* address) {
    if (text.empty() || text.size() > 15) return false;
    in_addr a{};
    if (::inet_pton(AF_INET, std::string(text).c_str(), &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

int ResolveServerAddress(std::string_view name, std::uint32_t* address) {
    if (ParseDottedAddress(name, address)) return 0;
    if (name.empty()) return kWsaHostNotFound;
    HostResolver resolver;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        resolver = g_resolver;
    }
    return resolver ? resolver(name, address) : SystemResolve(name, address);
}

HostResolver SetHostResolver(HostResolver resolver) {
    std::lock_guard<std::mutex> lock(g_mutex);
    HostResolver previous = std::move(g_resolver);
    g_resolver = std::move(resolver);
    return previous;
}

}  // namespace platform::net
