#pragma once
// Which end of a conversation is the service: the port (or socket) that names what is used, and
// so which entry a frame counts in and in which direction it travels.

#include <cstdint>

namespace engine {

// Ports of 1024 and below, and the two proxy and console ports above them (1080 SOCKS, 16233).
bool IsWellKnownPort(uint16_t port);

struct ServicePortChoice {
    uint16_t service_port;
    uint16_t other_port;    // goes into the key's client-port field
    bool toward_server;     // the service port is the destination port
};

// TCP and UDP: when exactly one port is well known it is the service port; otherwise the
// destination port when the source is local and the destination is not, else the source port.
ServicePortChoice ChooseIpServicePort(uint16_t src_port, uint16_t dst_port, bool src_local,
                                      bool dst_local);

// IPX and SPX sockets: low sockets are services, and sockets 0x4000-0x6000 are the dynamic ones
// of clients.
uint16_t ChooseServicePort(uint16_t source_socket, uint16_t destination_socket);

}  // namespace engine
