#include "engine/actions/forged_frames.h"

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/actions/ip_packets.h"
#include "engine/actions/link_frame.h"
#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"

namespace engine {

capture::Medium ForgedFrameMedium() {
    switch (Settings().Medium) {
        case kMediumTokenRing:
            return capture::Medium::TokenRing;
        case kMediumFddi:
            return capture::Medium::Fddi;
        default:
            return capture::Medium::Ethernet;
    }
}

bool BuildLinkHeader(const capture::HardwareAddress& destination, std::uint16_t ether_type,
                     std::span<const std::uint8_t> payload, const capture::HardwareAddress* source) {
    const BlockActionCalls& calls = BlockActionSeam();
    const capture::HardwareAddress own = source ? *source : calls.OwnHardwareAddress();
    const auto frame = ComposeLinkFrame(ForgedFrameMedium(), destination, own, ether_type, payload);
    return frame && calls.WriteFrame(*frame);
}

bool SendTcpReset(const capture::HardwareAddress& destination, std::uint32_t ip_source,
                  std::uint32_t ip_destination, std::uint16_t source_port,
                  std::uint16_t destination_port, std::uint32_t sequence,
                  std::uint32_t acknowledgment) {
    const auto packet = BuildTcpReset({ip_source, ip_destination, source_port, destination_port},
                                      sequence, acknowledgment, NextFrameIdentification());
    return BuildLinkHeader(destination, kEtherTypeIp, packet);
}

bool SendIcmpUnreachable(const capture::HardwareAddress& destination,
                         std::span<const std::uint8_t> blocked) {
    const auto packet = BuildIcmpUnreachable(LocalAddress(), blocked, NextFrameIdentification());
    return !packet.empty() && BuildLinkHeader(destination, kEtherTypeIp, packet);
}

}  // namespace engine
