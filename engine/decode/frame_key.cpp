#include "engine/decode/frame_key.h"

#include <algorithm>
#include <cstring>

#include "engine/decode/service_port.h"

namespace engine {

namespace {

// An IPX end, giving its network address: the node 00 00 00 00 00 01 stands for a whole network (a router's side), which the
// network number names; any other node is the station itself and replaces the hardware address.
uint32_t IpxEnd(const uint8_t* network_and_node, uint8_t* hw_address) {
    static constexpr uint8_t kNetworkNode[6] = {0, 0, 0, 0, 0, 1};
    const uint8_t* node = network_and_node + 4;
    uint32_t address = 0;
    if (std::memcmp(node, kNetworkNode, 6) == 0) {
        std::memcpy(&address, network_and_node, 4);
    } else if (std::any_of(node, node + 6, [](uint8_t b) { return b != 0; })) {
        std::memcpy(hw_address, node, 6);
    }
    return address;
}

}  // namespace

void StartKey(FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    ConnectionKey& key = facts.key;
    key = ConnectionKey{};
    if (f.src_hw) std::memcpy(key.hw_address1, f.src_hw, 6);
    if (f.dst_hw) std::memcpy(key.hw_address2, f.dst_hw, 6);
    key.kind = f.kind;
    facts.toward_server = false;

    switch (f.kind) {
        case frame_kind::kTcp:
        case frame_kind::kUdp:
        case frame_kind::kIcmp:
        case frame_kind::kOtherIp:
            std::memcpy(&key.address1, f.src_net, 4);  // memory form, as the frame has them
            std::memcpy(&key.address2, f.dst_net, 4);
            if (f.kind == frame_kind::kIcmp) {
                key.service_port = f.transport_header[0];
            } else if (f.kind == frame_kind::kOtherIp) {
                key.service_port = f.protocol;
            } else if (f.has_ports) {
                const ServicePortChoice choice =
                    ChooseIpServicePort(f.src_port, f.dst_port, facts.src_local, facts.dst_local);
                key.service_port = choice.service_port;
                key.client_port = choice.other_port;
                facts.toward_server = choice.toward_server;
            }
            break;
        case frame_kind::kIpx:
        case frame_kind::kSpx:
            key.address1 = IpxEnd(f.src_net, key.hw_address1);
            key.address2 = IpxEnd(f.dst_net, key.hw_address2);
            key.service_port = ChooseServicePort(f.src_port, f.dst_port);
            // The other socket tells SOCKS sessions over IPX apart in the long key.
            facts.toward_server = key.service_port == f.dst_port;
            key.client_port = facts.toward_server ? f.src_port : f.dst_port;
            break;
        default:  // AppleTalk: no network addresses, service 0
            break;
    }
    facts.service_value = key.service_port;
}

}  // namespace engine
