#include "engine/decode/frame_dispatch.h"

#include <cstring>

#include "engine/accesslog/url_sessions.h"
#include "engine/names/name_parsers.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_tracer.h"
#include "engine/recognisers/socks4.h"
#include "engine/recognisers/web_recognition.h"
#include "engine/tables/stream_table.h"

namespace engine {

namespace {

constexpr uint16_t kDnsPort = 53;
constexpr uint16_t kDhcpServerPort = 67;
constexpr uint16_t kDhcpClientPort = 68;
constexpr uint16_t kNetBiosNamePort = 137;
constexpr uint16_t kNewsPort = 119;
constexpr uint16_t kSocksPort = 1080;
constexpr uint16_t kSapSocket = 0x452;
constexpr uint8_t kDdpNameBinding = 2;
constexpr uint8_t kNbpLookupReply = 3;

// A UDP frame between the two addresses of a media stream is typed as the stream.
void TypeAsStream(const DecoderContext& context, FrameFacts& facts) {
    if (!context.streams) return;
    StreamEntry stream;
    {
        StreamTable::Locked streams(*context.streams);
        const int32_t slot = streams.Find({facts.key.address1, facts.key.address2});
        if (slot < 0) return;
        stream = streams.entry(slot);
    }
    facts.app_type = stream.type;
    facts.app_subtype = stream.stream_kind;
    FrameLock table(facts);
    if (ConnectionEntry* e = FrameEntry(table, facts)) {
        e->type = stream.type;
        e->subtype = stream.stream_kind;
    }
}

bool IsNews(const FrameFacts& facts) {
    return facts.frame.kind == frame_kind::kTcp &&
           (facts.service_value == kNewsPort || facts.key.service_port == kNewsPort);
}

void DispatchTcpOrUdp(const DecoderContext& context, FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    const DecoderSettings& s = context.settings;
    const std::span<const uint8_t> payload(f.payload, f.payload_length());
    if (IsNews(facts)) return;  // read under the entry's lock
    switch (facts.service_value) {
        case kDnsPort:
            ParseDnsReply(payload);
            break;
        case kDhcpServerPort:
        case kDhcpClientPort:
            if (s.dhcp) ParseDhcp(payload);
            break;
        case kNetBiosNamePort:
            if (s.netbios_machine && s.netbios_user) {
                uint32_t source;
                std::memcpy(&source, f.src_net, 4);
                ParseNodeStatusReply(source, payload);
            }
            break;
        case kSocksPort:
            TrackSocks(facts);
            break;
        default:
            break;
    }
}

}  // namespace

void DispatchEntrySteps(const DecoderContext& context, FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    if (f.kind != frame_kind::kTcp && f.kind != frame_kind::kUdp) return;
    if (f.kind == frame_kind::kUdp) TypeAsStream(context, facts);
    if (!context.settings.block_only_mode) TrackSession(facts);
    if (IsNews(facts)) RecogniseNewsReply(facts);
}

void DispatchFrame(const DecoderContext& context, FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    const DecoderSettings& s = context.settings;
    const std::span<const uint8_t> payload(f.payload, f.payload_length());
    switch (f.kind) {
        case frame_kind::kUdp:
        case frame_kind::kTcp:
            DispatchTcpOrUdp(context, facts);
            break;
        case frame_kind::kIpx:
            if (facts.service_value == kSapSocket && s.sap) ParseSapReply(f.src_hw, payload);
            break;
        case frame_kind::kIcmp: {
            // Answers to the route tracer's probes: every ICMP packet to the engine's own address.
            uint32_t destination;
            std::memcpy(&destination, f.dst_net, 4);
            if (CurrentNetworkMapSwitches().enable && destination == LocalAddress())
                TheRouteTracer().RouteTraceReply({f.network_header, f.end}, facts.record.Timestamp());
            break;
        }
        case frame_kind::kAppleTalk:
            if (f.protocol == kDdpNameBinding && !payload.empty() && (payload[0] >> 4) == kNbpLookupReply &&
                s.appletalk_names)
                ParseNbpReply(payload, f.src_hw);
            break;
        default:
            break;
    }
}

}  // namespace engine
