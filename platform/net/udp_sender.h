#pragma once
// A UDP socket connected to one IPv4 peer, for sending a datagram or a few: the local address the
// system picks for the peer is known before the first send, so a protocol that carries its own
// address (a NetBIOS datagram) can put it in.

#include <cstdint>
#include <span>

namespace platform::net {

class UdpSender {
public:
    UdpSender() = default;
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    // Opens the socket and connects it to `address`:`port` (address in network byte order).
    // 0 or the errno of the call that failed.
    int Connect(std::uint32_t address, std::uint16_t port);

    // The local address the socket was given (network byte order); 0 before Connect.
    std::uint32_t LocalAddress() const { return local_address_; }

    // Sends one datagram: 0 when all of it was sent, else the errno (EMSGSIZE for a short send).
    int Send(std::span<const std::uint8_t> datagram);

private:
    int fd_ = -1;
    std::uint32_t local_address_ = 0;
};

}  // namespace platform::net
