#include "platform/net/udp_sender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

UdpSender::~UdpSender() {
    if (fd_ >= 0) ::close(fd_);
}

int UdpSender::Connect(std::uint32_t address, std::uint16_t port) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        local_address_ = 0;
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) != 0) return errno;
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return errno;
    local_address_ = local.sin_addr.s_addr;
    return 0;
}

int UdpSender::Send(std::span<const std::uint8_t> datagram) {
    if (fd_ < 0) return EBADF;
    const ssize_t sent = ::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno;
    return static_cast<std::size_t>(sent) == datagram.size() ? 0 : EMSGSIZE;
}

}  // namespace platform::net
