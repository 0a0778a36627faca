#include "engine/actions/http_block_page.h"

#include <algorithm>
#include <string>

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/actions/block_page_text.h"
#include "engine/actions/captured_packet.h"
#include "engine/actions/forged_frames.h"
#include "engine/actions/ip_packets.h"
#include "engine/actions/link_frame.h"
#include "engine/core/engine_strings.h"

namespace engine {
namespace {

capture::HardwareAddress AddressOf(const std::uint8_t (&bytes)[6]) {
    capture::HardwareAddress address;
    std::copy(std::begin(bytes), std::end(bytes), address.begin());
    return address;
}

}  // namespace

int SendHttpBlockPage(const ConnectionEntry& entry, bool swapped, std::span<const std::uint8_t> request) {
    const auto packet = CapturedIpPacket::Parse(request);
    if (!packet) return 0;
    const auto tcp = packet->Tcp();
    if (!tcp) return 0;
    const std::uint32_t a = tcp->acknowledgment;
    const std::uint32_t s = tcp->NextSequence();

    const BlockActionCalls& calls = BlockActionSeam();
    const std::uint32_t site = swapped ? entry.id1 : entry.id2;
    const auto names = calls.GetIDNames(site);
    const auto rule_message = calls.GetRuleMessage(entry.rule_index);
    const std::string page =
        BlockPageText(EngineStringText(kMsgBlockPage).value_or(""),
                      EngineStringText(kMsgConnectionNotPermitted).value_or(""),
                      rule_message ? std::optional<std::string_view>(*rule_message) : std::nullopt,
                      names ? names->machine : std::string());

    const capture::HardwareAddress client = AddressOf(swapped ? entry.hw_address2 : entry.hw_address1);
    const capture::HardwareAddress server = AddressOf(swapped ? entry.hw_address1 : entry.hw_address2);
    const auto segment = BuildBlockPageSegment(
        {packet->Destination(), packet->Source(), tcp->destination_port, tcp->source_port}, a, s,
        NextFrameIdentification(), page);
    const bool page_written = BuildLinkHeader(client, kEtherTypeIp, segment);
    const bool reset_written = SendTcpReset(server, packet->Source(), packet->Destination(),
                                            tcp->source_port, tcp->destination_port, s, a);
    return (page_written ? 1 : 0) | (reset_written ? 1 << 8 : 0);
}

}  // namespace engine
