#pragma once
// What name discovery and the blocking messages need of the network beside the capture: UDP
// sockets with time-outs (the node-status query, the messenger datagram), reverse name
// resolution, and the users logged on at a workstation.
// One provider is in force (the system's by default); tests install a fake so that nothing is
// sent to a real host. Addresses are in network byte order, as they stand in a packet.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

class UdpSocket {
  public:
    virtual ~UdpSocket() = default;
    // Fixes the peer of every later send and receive. 0, or an errno.
    virtual int Connect(uint32_t address, uint16_t port) = 0;
    // The local address the system gave the socket for its peer (network byte order); 0 before
    // Connect. A protocol that carries its sender's address (a NetBIOS datagram) puts it in.
    virtual uint32_t LocalAddress() const = 0;
    // 0 when the whole datagram was sent, or an errno.
    virtual int Send(std::span<const uint8_t> datagram) = 0;
    // Waits up to `timeout_ms` for one datagram; 0 with its size in `received`, ETIMEDOUT, or an
    // errno.
    virtual int Receive(std::span<uint8_t> buffer, uint32_t timeout_ms, size_t* received) = 0;
    // The largest datagram the socket sends; 0 when the system does not say.
    virtual size_t MaxMessageSize() const = 0;
};

class NameServices {
  public:
    virtual ~NameServices() = default;
    // A UDP socket that may share its local address with others; null on failure.
    virtual std::unique_ptr<UdpSocket> OpenUdp() = 0;
    // The host name of an address; false when it has none or the lookup failed.
    virtual bool ReverseLookup(uint32_t address, std::string* host) = 0;
    // The users logged on at a workstation, as its network management lists them; false when
    // the workstation cannot be asked. Linux has no such listing: the system provider answers
    // false.
    virtual bool LoggedOnUsers(std::string_view machine, std::vector<std::string>* users) = 0;
};

// The provider in force.
NameServices& CurrentNameServices();
// Puts `services` in force (null: the system's) and returns the one it replaces; the caller
// keeps ownership.
NameServices* SetNameServices(NameServices* services);

// The system's provider: real sockets and the resolver.
NameServices& SystemNameServices();

}  // namespace platform::net
