#include "engine/decode/decode_packet.h"

#include <chrono>
#include <cstring>

#include "engine/actions/policy_message.h"
#include "engine/core/engine_run.h"
#include "engine/core/engine_state.h"
#include "engine/core/time_now.h"
#include "engine/decode/blocking_step.h"
#include "engine/decode/frame_dispatch.h"
#include "engine/decode/frame_facts.h"
#include "engine/decode/frame_headers.h"
#include "engine/decode/frame_key.h"
#include "engine/names/name_parsers.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "engine/recognisers/web_recognition.h"
#include "engine/rules/resolve_connection.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "engine/tables/connection_table.h"
#include "include/console/console_port.h"
#include "platform/runtime/thread.h"

namespace engine {

namespace {

constexpr uint32_t kMinute = 60;
constexpr uint32_t kIdleHandOver = 3600;  // an entry idle longer is handed over again
constexpr uint16_t kDnsPort = 53;
constexpr uint16_t kHttpPort = 80;

uint32_t Address(const uint8_t* bytes) {
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

capture::HardwareAddress HardwareAddressAt(const uint8_t* bytes) {
    capture::HardwareAddress address;
    std::memcpy(address.data(), bytes, address.size());
    return address;
}

// The volume wraps past 2^31; the statistics update makes megabytes of it then.
int32_t Added(int32_t volume, uint32_t bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(volume) + bytes);
}

bool IsTcpOrUdp(uint16_t kind) { return kind == frame_kind::kTcp || kind == frame_kind::kUdp; }

struct EntryState {
    bool found = false;
    uint32_t resolved_at = 0;
    bool blocked = false;
};

// Step 5: the first frame from or to the engine's IP address gives its hardware address, unless
// the capture adapter's own address is known for the run.
void LearnOwnHardwareAddress(DecoderState& state, const ParsedFrame& f) {
    if (state.OwnHardwareAddressLearned()) return;
    const uint32_t own = LocalAddress();
    if (own == 0) return;  // not known yet: address 0 is any unconfigured node
    if (Address(f.src_net) == own) {
        state.LearnOwnHardwareAddress(f.src_hw);
    } else if (Address(f.dst_net) == own) {
        state.LearnOwnHardwareAddress(f.dst_hw);
    }
}

// Step 8: the first frame between a local and a remote node shows the router's address.
void LearnGatewayHardwareAddress(DecoderState& state, const FrameFacts& facts) {
    if (state.GatewayHardwareAddressLearned()) return;
    if (facts.src_local && !facts.dst_local) {
        state.LearnGatewayHardwareAddress(facts.frame.dst_hw);
    } else if (!facts.src_local) {
        state.LearnGatewayHardwareAddress(facts.frame.src_hw);
    }
}

// Step 14: the frame's bytes count for the end that sent it, and its minute as active.
void CountVolume(FrameFacts& facts) {
    FrameLock table(facts);
    ConnectionEntry* e = FrameEntry(table, facts);
    if (!e) return;
    if (!(e->flags & connection_flags::kToBeWritten) && e->volume1 == 0 && e->volume2 == 0)
        facts.hand_over = true;
    if (facts.swapped) {
        e->volume2 = Added(e->volume2, facts.record.FrameLength());
    } else {
        e->volume1 = Added(e->volume1, facts.record.FrameLength());
    }
    if (e->last_minute < facts.minute) {
        if (facts.minute - e->last_minute > kIdleHandOver) facts.hand_over = true;
        e->last_minute = facts.minute;
        ++e->active_minutes;
    }
}

// A SOCKS connection that starts over counts from this frame on.
void RestartSocks(FrameFacts& facts) {
    FrameLock table(facts);
    ConnectionEntry* e = FrameEntry(table, facts);
    if (!e) return;
    const auto length = static_cast<int32_t>(facts.record.FrameLength());
    e->volume1 = facts.swapped ? 0 : length;
    e->volume2 = facts.swapped ? length : 0;
    e->last_minute = facts.minute;
    e->active_minutes = 1;
    facts.hand_over = true;
}

// Step 13: with IncludeIntranet 0, DNS between two local nodes is read for names only.
bool IsUncountedIntranetDns(const DecoderContext& context, FrameFacts& facts) {
    if (context.settings.include_intranet || !facts.src_local || !facts.dst_local) return false;
    if (!IsTcpOrUdp(facts.frame.kind) || facts.service_value != kDnsPort) return false;
    FrameLock table(facts);
    const ConnectionEntry* e = FrameEntry(table, facts);
    return e && (e->flags & 0xFFFF) == 0;
}

// What the steps after the frame's lock read of its entry: when it was last resolved, and
// whether a rule blocks it.
void NoteEntryState(FrameFacts& facts, EntryState& state) {
    FrameLock table(facts);
    const ConnectionEntry* e = FrameEntry(table, facts);
    state.found = e != nullptr;
    state.resolved_at = e ? e->resolved_at : 0;
    state.blocked = e && (e->flags & connection_flags::kBlocked) != 0;
}

// Step 16.
bool WantsResolution(const DecoderContext& context, const FrameFacts& facts,
                     const EntryState& entry, uint32_t rule_state_time) {
    if (facts.hand_over) return true;
    if (context.settings.frame.http_only && !facts.request_line && facts.service_value != kHttpPort)
        return false;
    if (facts.url || facts.resolve) return true;
    return entry.found && entry.resolved_at < rule_state_time;
}

// Entries retired from a full table wait for the statistics update (connection_table.h): once
// half their room is taken the resolving loop is asked for an update; past three quarters the
// thread waits for it, a second at most, so that frames never fill the room.
void EaseRetiredEntries(ConnectionTable& table) {
    const int32_t room = table.RetiredRoom();
    const int32_t waiting = table.RetiredCount();
    if (room == 0 || waiting < room / 2) return;
    if (table.AskForUpdate() && !PostToResolvingLoop(kMinuteMessage)) {
        table.ForgetAsk();
        return;  // no loop to take them
    }
    // A test's decoder may run on the thread that stands for the loop: it never waits for itself.
    if (waiting >= room / 4 * 3 && Run().resolving_thread != platform::runtime::CurrentThreadId())
        table.WaitRetiredBelow(room / 2, std::chrono::seconds(1));
}

}  // namespace

void DecodePacket(const DecoderContext& context, PacketBuffer& buffer) {
    const uint32_t now = GetTimeNow();
    const std::optional<capture::CaptureRecord> record = buffer.ReadCaptureRecord();
    // The minute message goes out whether or not a record came, so an idle capture still has
    // its minutes written.
    if (!context.settings.block_only_mode && context.state->TakeNewMinute(now)) PostToResolvingLoop(kMinuteMessage);
    if (record) DecodeRecord(context, *record, now);
}

void DecodeRestOfBlock(const DecoderContext& context, PacketBuffer& buffer) {
    while (const std::optional<capture::CaptureRecord> record = buffer.ReadRecordOfCurrentBlock()) {
        DecodeRecord(context, *record, GetTimeNow());
    }
}

void DecodeRecord(const DecoderContext& context, const capture::CaptureRecord& record, uint32_t now) {
    DecoderState& state = *context.state;
    const DecoderSettings& settings = context.settings;

    // The frame's table, and the engine's, which takes the new-node events.
    if (context.connections != nullptr) EaseRetiredEntries(*context.connections);
    if (context.engine_connections != nullptr && context.engine_connections != context.connections)
        EaseRetiredEntries(*context.engine_connections);

    FrameFacts facts(record);
    facts.now = now;
    facts.minute = now - now % kMinute;
    facts.table = context.connections;
    facts.cache = context.cache;
    if (!ParseFrameHeaders(record.Captured(), settings.frame, facts.frame)) return;
    const ParsedFrame& f = facts.frame;

    if (f.is_ip()) LearnOwnHardwareAddress(state, f);

    if (RulesChanged()) UpdateRuleMasks();
    if (state.RuleTimeTick(now)) UpdateRuleTimeMask();

    if (f.is_ip()) {
        facts.src_local = IsLocalAddress(Address(f.src_net));
        facts.dst_local = IsLocalAddress(Address(f.dst_net));
        LearnGatewayHardwareAddress(state, facts);
    }
    StartKey(facts);
    facts.app_type = f.kind;

    const bool tcp_or_udp = IsTcpOrUdp(f.kind);
    const std::span<const uint8_t> payload(f.payload, f.payload_length());
    if (tcp_or_udp && facts.service_value == console::kConsolePort) {
        const std::span<const uint8_t> ip(f.network_header, f.end);
        if (PolicyMessage(HardwareAddressAt(f.dst_hw), ip, payload)) {
            facts.key.service_port = 0;
            facts.service_value = 0;
        }
    }

    facts.swapped = NormalizeKey(facts.key);
    const bool syn_without_ack =
        f.kind == frame_kind::kTcp && (f.tcp_flags() & (kTcpSyn | kTcpAck)) == kTcpSyn;
    bool uncounted_dns = false;
    EntryState entry;
    {
        // One lock of the frame's table for every step that reads or changes its entry; the
        // steps that look identities up or take locks ordered before it come after.
        ConnectionTable::Locked table(*facts.table);
        const ConnectionTable::FindResult found = table.FindOrInsert(facts.key, syn_without_ack);
        if (found.slot < 0) return;  // the tables are not allocated
        facts.slot = found.slot;
        facts.locked = &table;

        if (tcp_or_udp) RecogniseApplication(facts);
        uncounted_dns = IsUncountedIntranetDns(context, facts);
        if (!uncounted_dns) {
            if (!settings.frame.http_only ||
                (f.kind == frame_kind::kTcp && facts.service_value == kHttpPort))
                CountVolume(facts);
            DispatchEntrySteps(context, facts);
            NoteEntryState(facts, entry);
        }
        facts.locked = nullptr;
    }
    if (uncounted_dns) {
        ParseDnsReply(payload);
        return;
    }

    DispatchFrame(context, facts);
    if (facts.socks_restart) RestartSocks(facts);

    const bool resolve = WantsResolution(context, facts, entry, RuleStateTime());
    if (resolve) ResolveConnection(*facts.table, facts.slot, facts.hand_over, facts.url, facts.cache);

    // The rules may have just blocked the entry; otherwise what the frame's lock saw holds.
    if (resolve || entry.blocked) BlockingStep(context, facts);
}

}  // namespace engine
