// DecodePacket over scripted captures: entries and their volumes, hand-overs and resolutions,
// the minute message, the rule clocks, and the addresses the decoder learns.

#include "engine/decode/decode_packet.h"

#include <gtest/gtest.h>

#include "engine/actions/policy_message_frame.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/actions/policy_messages.h"
#include "tests/engine/decode/decoder_fixture.h"

namespace test_frames {
namespace {

using engine::ConnectionEntry;
namespace kind = engine::frame_kind;
namespace flags = engine::connection_flags;

const Bytes kRequest = Text("some request bytes");
const Bytes kReply = Text("a longer reply from the server to the client");

Bytes Out(uint8_t tcp_flags, const Bytes& payload = {}) {
    return TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, tcp_flags, payload);
}
Bytes In(uint8_t tcp_flags, const Bytes& payload = {}) {
    return TcpFrame(kHostMac, kRouterMac, kSite, kHost, 80, 1050, tcp_flags, payload);
}

class DecodePacketTest : public DecoderTest {
protected:
    const ConnectionEntry* Web() { return Entry(kHostMac, kHost, kRouterMac, kSite, kind::kTcp, 80); }
};

// A resolution writes the time before the frame's and the ends' IDs (of a hand-over).
bool ResolvedAt(const ConnectionEntry& e, uint32_t time) { return e.resolved_at == time - 1; }

TEST_F(DecodePacketTest, one_tcp_conversation_is_one_entry_with_volumes_per_end_and_active_minutes) {
    const Bytes syn = Out(kSyn), syn_ack = In(kSyn | kAck), request = Out(kAck | kPsh, kRequest);
    const Bytes reply = In(kAck | kPsh, kReply), ack = Out(kAck);
    Decode(syn);
    Decode(syn_ack);
    Decode(request);
    AdvanceSeconds(60);
    Decode(reply);
    Decode(ack);
    AdvanceSeconds(120);
    Decode(reply, 1514);  // a frame longer than what was captured counts whole

    ASSERT_EQ(Entries().size(), 1u);
    const ConnectionEntry* e = Web();
    ASSERT_NE(e, nullptr);
    // The site's address sorts first (its last octet is smaller in memory form).
    const bool host_first = e->address1 == kHost;
    const int32_t host_volume = host_first ? e->volume1 : e->volume2;
    const int32_t site_volume = host_first ? e->volume2 : e->volume1;
    EXPECT_EQ(host_volume, static_cast<int32_t>(syn.size() + request.size() + ack.size()));
    EXPECT_EQ(site_volume, static_cast<int32_t>(syn_ack.size() + reply.size() + 1514));
    EXPECT_EQ(e->active_minutes, 3u);
    EXPECT_EQ(e->last_minute, kStartTime + 180);
    EXPECT_EQ(e->service_port, 80);
    EXPECT_EQ(e->client_port, 1050);
    EXPECT_EQ(e->type, kind::kTcp);
    // Handed over once, when it was new: its ends got their IDs then and were not looked up again.
    EXPECT_EQ(e->resolved_at, kStartTime - 1);
    EXPECT_EQ(e->id1, IdOf(kSite));
    EXPECT_EQ(e->id2, IdOf(kHost));
}

TEST_F(DecodePacketTest, a_syn_without_ack_starts_a_fresh_entry_and_the_old_one_keeps_its_counts) {
    const Bytes request = Out(kAck | kPsh, kRequest);
    Decode(Out(kSyn));
    Decode(request);
    const ConnectionEntry first = *Web();
    Decode(Out(kSyn));  // the client connects again from the same port
    Decode(In(kSyn | kAck));  // a SYN with ACK does not start over

    const std::vector<ConnectionEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    const ConnectionEntry* now = Web();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->volume1 + now->volume2, static_cast<int32_t>(Out(kSyn).size() + In(kSyn | kAck).size()));
    const bool kept = (entries[0].volume1 + entries[0].volume2 == first.volume1 + first.volume2) ||
                      (entries[1].volume1 + entries[1].volume2 == first.volume1 + first.volume2);
    EXPECT_TRUE(kept);
    // Both were handed over when they began.
    for (const ConnectionEntry& e : entries) {
        EXPECT_TRUE(ResolvedAt(e, kStartTime));
        EXPECT_EQ(e.id2, IdOf(kHost));
    }
}

TEST_F(DecodePacketTest, an_entry_idle_for_more_than_an_hour_is_handed_over_again) {
    Decode(Out(kAck, kRequest));
    ids_[kHost] = 0x00020032;  // the host's machine has another user by now
    AdvanceSeconds(3600);  // an hour to the minute: not more than an hour
    Decode(Out(kAck, kRequest));
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime));
    EXPECT_EQ(Web()->id2, 0x00010032u);
    AdvanceSeconds(3660);
    Decode(Out(kAck, kRequest));
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime + 7260));
    EXPECT_EQ(Web()->id2, 0x00020032u) << "the hand-over looks the ends up again";
    EXPECT_EQ(Web()->active_minutes, 3u);
}

TEST_F(DecodePacketTest, an_entry_resolved_before_a_rule_change_is_resolved_again_at_its_next_frame) {
    Decode(Out(kAck, kRequest));
    AdvanceSeconds(1);
    Decode(Out(kAck, kRequest));
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime)) << "not resolved again without a change";

    // The console changes the rules; the next frame rebuilds the masks and resolves the entry
    // again, without looking its ends up.
    AdvanceSeconds(4);
    engine::SetRulesChanged();
    ids_[kHost] = 0x00020032;
    Decode(In(kAck, kReply));
    EXPECT_FALSE(engine::RulesChanged());
    EXPECT_EQ(engine::RuleStateTime(), kStartTime + 5);
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime + 5));
    EXPECT_EQ(Web()->id2, 0x00010032u);
    // A resolution dates itself a second back, so the entry is resolved once more in the next
    // second; from then on it is newer than the change.
    AdvanceSeconds(1);
    Decode(In(kAck, kReply));
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime + 6));
    AdvanceSeconds(1);
    Decode(In(kAck, kReply));
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime + 6)) << "resolved since: nothing more";
    EXPECT_EQ(engine::RuleStateTime(), kStartTime + 5) << "the masks are not rebuilt again";
}

TEST_F(DecodePacketTest, the_rule_time_mask_is_refreshed_at_the_first_frame_and_each_quarter_hour) {
    // Two rules of the host, one active in the first quarter hour of the start's Monday, one in
    // the second; added without the console's change, so only the time mask's refresh sees them.
    for (int quarter = 0; quarter < 2; ++quarter) {
        console::RuleInfo info;
        info.schedule[1][0] = static_cast<uint8_t>(1u << quarter);
        const uint32_t host = IdOf(kHost);
        const int index = engine::Rules().Add(engine::RuleRecord{info, {}, {}});
        ASSERT_EQ(index, quarter);
        ASSERT_TRUE(engine::Rules().SetUserList(index, &host, 1));
    }
    ASSERT_EQ(engine::GetTimeRuleMask(), 0u);
    Decode(Out(kAck));
    EXPECT_EQ(engine::GetTimeRuleMask(), 0b01u);
    AdvanceSeconds(899);
    Decode(Out(kAck));
    EXPECT_EQ(engine::GetTimeRuleMask(), 0b01u);
    AdvanceSeconds(1);
    Decode(Out(kAck));
    EXPECT_EQ(engine::GetTimeRuleMask(), 0b10u);
    EXPECT_EQ(engine::RuleStateTime(), 0u) << "the other masks wait for a change";
}

TEST_F(DecodePacketTest, minute_messages_go_out_once_per_minute_also_from_an_idle_source) {
    DecodeIdle();  // the first call starts the mark
    EXPECT_EQ(TakeMinuteMessages(), 0);
    AdvanceSeconds(30);
    Decode(Out(kAck));
    DecodeIdle();
    EXPECT_EQ(TakeMinuteMessages(), 0);
    AdvanceSeconds(30);
    DecodeIdle();
    DecodeIdle();
    Decode(Out(kAck));
    EXPECT_EQ(TakeMinuteMessages(), 1);
    AdvanceSeconds(5 * 60);  // a long idle stretch: one message when the source comes back
    DecodeIdle();
    EXPECT_EQ(TakeMinuteMessages(), 1);
}

TEST_F(DecodePacketTest, block_only_mode_posts_no_minute_message) {
    context_.settings.block_only_mode = true;
    for (int minute = 0; minute < 5; ++minute) {
        DecodeIdle();
        Decode(Out(kAck));
        AdvanceSeconds(60);
    }
    EXPECT_EQ(TakeMinuteMessages(), 0);
}

TEST_F(DecodePacketTest, with_include_intranet_0_local_dns_is_parsed_but_not_counted) {
    const Bytes local_dns = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 53, 1050, DnsReply(kSite));
    const Bytes remote_dns = UdpFrame(kHostMac, kRouterMac, kSite, kHost, 53, 1050, DnsReply(kSite));
    context_.settings.include_intranet = false;
    Decode(local_dns);
    Decode(remote_dns);
    EXPECT_EQ(names_.sites().size(), 2u) << "both replies are read for names";
    const ConnectionEntry* local = Entry(kPeerMac, kPeer, kHostMac, kHost, kind::kUdp, 53);
    ASSERT_NE(local, nullptr);  // the entry is there, but counts nothing
    EXPECT_EQ(local->volume1 + local->volume2, 0);
    EXPECT_NE(Entry(kRouterMac, kSite, kHostMac, kHost, kind::kUdp, 53)->volume1, 0);

    context_.settings.include_intranet = true;
    Decode(local_dns);
    EXPECT_EQ(local->volume1 + local->volume2, static_cast<int32_t>(local_dns.size()));
}

TEST_F(DecodePacketTest, with_http_only_only_web_traffic_adds_volume) {
    context_.settings.frame.http_only = true;
    const Bytes mail = TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1051, 25, kAck, kRequest);
    // An HTTP request line on another port: the recognisers make it service value 80.
    const Bytes proxied = TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1052, 8080, kAck,
                                   Text("GET /a HTTP/1.0\r\nHost: proxied.example\r\n\r\n"));
    Decode(Out(kAck, kRequest));
    Decode(mail);
    Decode(proxied);
    EXPECT_NE(Web()->volume1 + Web()->volume2, 0);
    EXPECT_EQ(Entry(kHostMac, kHost, kRouterMac, kSite, kind::kTcp, 25, 1051)->volume1, 0);
    const ConnectionEntry* web_proxy = Entry(kHostMac, kHost, kRouterMac, kSite, kind::kTcp, 8080, 1052);
    ASSERT_NE(web_proxy, nullptr);
    EXPECT_NE(web_proxy->volume1 + web_proxy->volume2, 0);
    // Resolution only for the web frames.
    EXPECT_TRUE(ResolvedAt(*Web(), kStartTime));
    EXPECT_TRUE(ResolvedAt(*web_proxy, kStartTime));
    const ConnectionEntry* other = Entry(kHostMac, kHost, kRouterMac, kSite, kind::kTcp, 25, 1051);
    EXPECT_EQ(other->resolved_at, 0u);
    EXPECT_EQ(other->id1 | other->id2, 0u);
}

struct Refused {
    std::string name;
    Bytes frame;
};

TEST_F(DecodePacketTest, refused_frames_are_not_counted_at_all) {
    const Bytes whole = Out(kAck);
    const Refused frames[] = {
        {"reset", Out(kRst | kAck, kRequest)},
        {"unfetched data", EthernetII(kRouterMac, kHostMac, kTypeIp, Bytes(40, 0))},
        {"zero source", TcpFrame(kRouterMac, Mac{}, kHost, kSite, 1050, 80, kAck)},
        {"zero destination", TcpFrame(Mac{}, kHostMac, kHost, kSite, 1050, 80, kAck)},
        {"unknown dsap", Ethernet8023(kRouterMac, kHostMac, Join({Llc(0x42), Bytes(40, 1)}))},
        {"cut header", Bytes(whole.begin(), whole.begin() + 40)},
    };
    // The console changed the rules, and the host has a rule active now.
    BlockEverywhere({IdOf(kHost)});
    for (const Refused& r : frames) Decode(r.frame);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(seams_.calls.empty());
    // Not even the rule clocks: they wait for a frame.
    EXPECT_TRUE(engine::RulesChanged());
    EXPECT_EQ(engine::GetTimeRuleMask(), 0u);
}

TEST_F(DecodePacketTest, a_policy_message_counts_with_service_value_0) {
    // A policy server's request for management, between two other nodes: handled (and ignored).
    const Bytes policy = UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 16233, 16233,
                                  test_actions::PolicyMessageBytes(engine::kPolicyManagementRequest));
    Decode(policy);
    const ConnectionEntry* handled = Entry(kPeerMac, kPeer, kHostMac, kHost, kind::kUdp, 0, 16233);
    ASSERT_NE(handled, nullptr);
    EXPECT_EQ(handled->volume1 + handled->volume2, static_cast<int32_t>(policy.size()));
    // Other traffic on the port counts as its own service.
    Decode(UdpFrame(kHostMac, kPeerMac, kPeer, kHost, 16233, 16233, kRequest));
    EXPECT_NE(Entry(kPeerMac, kPeer, kHostMac, kHost, kind::kUdp, 16233, 16233), nullptr);
}

TEST_F(DecodePacketTest, with_an_adapter_address_a_frame_carrying_the_engine_ip_changes_nothing) {
    state_.SetAdapterHardwareAddress(kEngineMac);
    const Mac intruder = MacOf(0x66);
    Decode(TcpFrame(kRouterMac, intruder, kEngine, kSite, 1050, 80, kAck));
    Decode(TcpFrame(intruder, kRouterMac, kSite, kEngine, 80, 1050, kAck));
    EXPECT_EQ(state_.OwnHardwareAddress(), kEngineMac);
}

TEST_F(DecodePacketTest, without_an_adapter_address_the_first_frame_with_the_engine_ip_gives_it) {
    const Mac first = MacOf(0x66);
    Decode(Out(kAck));  // not the engine's
    EXPECT_FALSE(state_.OwnHardwareAddressLearned());
    Decode(TcpFrame(first, kRouterMac, kSite, kEngine, 80, 1050, kAck));  // to the engine: its destination
    Decode(TcpFrame(kRouterMac, kEngineMac, kEngine, kSite, 1050, 80, kAck));
    EXPECT_EQ(state_.OwnHardwareAddress(), first);
}

TEST_F(DecodePacketTest, the_gateway_address_is_learned_once_from_traffic_between_local_and_remote) {
    Decode(TcpFrame(kHostMac, kPeerMac, kPeer, kHost, 1050, 139, kAck));  // both local: nothing
    EXPECT_FALSE(state_.GatewayHardwareAddressLearned());
    Decode(Out(kAck));  // local to remote: the destination's
    EXPECT_EQ(state_.GatewayHardwareAddress(), kRouterMac);
    Decode(TcpFrame(kHostMac, MacOf(0x02), kSite, kHost, 80, 1050, kAck));
    EXPECT_EQ(state_.GatewayHardwareAddress(), kRouterMac);

    engine::DecoderState fresh;
    context_.state = &fresh;
    Decode(TcpFrame(kHostMac, MacOf(0x02), kSite, kHost, 80, 1050, kAck));  // remote to local: the source's
    EXPECT_EQ(fresh.GatewayHardwareAddress(), MacOf(0x02));
}

}  // namespace
}  // namespace test_frames
