#include "platform/net/name_services.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace platform::net {
namespace {

class SystemUdpSocket final : public UdpSocket {
  public:
    explicit SystemUdpSocket(int fd) : fd_(fd) {}
    ~SystemUdpSocket() override { ::close(fd_); }
    SystemUdpSocket(const SystemUdpSocket&) = delete;
    SystemUdpSocket& operator=(const SystemUdpSocket&) = delete;

    int Connect(uint32_t address, uint16_t port) override {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = address;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return errno;
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return errno;
        local_address_ = local.sin_addr.s_addr;
        return 0;
    }

    uint32_t LocalAddress() const override { return local_address_; }

    int Send(std::span<const uint8_t> datagram) override {
        const ssize_t n = ::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
        if (n < 0) return errno;
        return static_cast<size_t>(n) == datagram.size() ? 0 : EMSGSIZE;
    }

    int Receive(std::span<uint8_t> buffer, uint32_t timeout_ms, size_t* received) override {
        pollfd p{fd_, POLLIN, 0};
        const int wait = timeout_ms > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(timeout_ms);
        int ready;
        do {
            ready = ::poll(&p, 1, wait);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) return errno;
        if (ready == 0) return ETIMEDOUT;
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n < 0) return errno;
        *received = static_cast<size_t>(n);
        return 0;
    }

    size_t MaxMessageSize() const override { return 0; }

  private:
    const int fd_;
    uint32_t local_address_ = 0;
};

class SystemServices final : public NameServices {
  public:
    std::unique_ptr<UdpSocket> OpenUdp() override {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        return std::make_unique<SystemUdpSocket>(fd);
    }

    bool ReverseLookup(uint32_t address, std::string* host) override {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = address;
        char name[NI_MAXHOST];
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, name, sizeof name,
                          nullptr, 0, NI_NAMEREQD) != 0) {
            return false;
        }
        *host = name;
        return true;
    }

    bool LoggedOnUsers(std::string_view, std::vector<std::string>*) override { return false; }
};

std::atomic<NameServices*> g_current{nullptr};

}  // namespace

NameServices& SystemNameServices() {
    static SystemServices services;
    return services;
}

NameServices& CurrentNameServices() {
    NameServices* s = g_current.load(std::memory_order_acquire);
    return s ? *s : SystemNameServices();
}

NameServices* SetNameServices(NameServices* services) {
    return g_current.exchange(services, std::memory_order_acq_rel);
}

}  // namespace platform::net
