// Fuzzes the web, news, stream and SOCKS recognisers and the access-log sessions: the segments of
// one conversation, of any bytes, go through the steps of DecodePacket that read payloads, in
// place inside capture records of exactly their size, on tables of their own. Whatever the
// bytes, nothing outside a record is read or written, a URL taken is a text inside its record,
// and a session's texts stay terminated within their fields.
//
// Input: see recognisers_fuzz_input.h.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/accesslog/session_calls.h"
#include "engine/accesslog/url_sessions.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/decode/frame_facts.h"
#include "engine/decode/frame_headers.h"
#include "engine/decode/frame_key.h"
#include "engine/recognisers/socks4.h"
#include "engine/recognisers/web_recognition.h"
#include "engine/tables/url_connection_table.h"
#include "fuzz/recognisers/recognisers_fuzz_input.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace {

using namespace test_frames;

void Check(bool condition) {
    if (!condition) std::abort();
}

const Mac kClientMac = MacOf(0x10);
const Mac kServerMac = MacOf(0x01);
const uint32_t kClient = Ip(192, 168, 1, 50);
const uint32_t kServer = Ip(93, 184, 216, 34);
constexpr uint16_t kClientPort = 40000;

struct Tables {
    Tables() {
        engine::SessionCalls& calls = engine::SessionSeam();
        calls.GetNodeID = [](uint32_t address, const uint8_t*) { return address & 0x7FFFFFFF; };
        calls.GetSiteID = [](std::string_view name, engine::PreloadCache*) {
            return 0x80000000u | static_cast<uint32_t>(name.size());
        };
        calls.IsExcludedAddress = [](uint32_t) { return false; };
        calls.AddRecord = [](const engine::AccessLogRecord& record, uint64_t& mark) {
            Check(std::memchr(record.url, 0, sizeof record.url) != nullptr);
            Check(std::memchr(record.subject, 0, sizeof record.subject) != nullptr);
            mark = 1;
            return true;
        };
        engine::InstallSessionFlush(sessions);
    }
    void Empty() {
        connections.Init(16);
        sessions.Init(4);
        engine::Tables().streams().Init(4);
    }
    engine::ConnectionTable connections;
    engine::UrlConnectionTable sessions{engine::Tables().streams()};
};

// Payloads beyond one full-size segment tell the recognisers nothing more.
constexpr size_t kMaxPayload = 1460;

Bytes FrameOf(const recognisers_fuzz::Segment& segment) {
    recognisers_fuzz::Segment s = segment;
    if (s.payload.size() > kMaxPayload) s.payload = s.payload.first(kMaxPayload);
    const uint16_t port = recognisers_fuzz::kPorts[s.control & recognisers_fuzz::kPortMask];
    const bool from_server = s.control & recognisers_fuzz::kFromServer;
    const Mac& src_mac = from_server ? kServerMac : kClientMac;
    const Mac& dst_mac = from_server ? kClientMac : kServerMac;
    const uint32_t src = from_server ? kServer : kClient;
    const uint32_t dst = from_server ? kClient : kServer;
    const uint16_t src_port = from_server ? port : kClientPort;
    const uint16_t dst_port = from_server ? kClientPort : port;
    if (s.control & recognisers_fuzz::kUdp)
        return UdpFrame(dst_mac, src_mac, src, dst, src_port, dst_port, s.payload);
    uint8_t flags = 0;
    if (s.control & recognisers_fuzz::kSyn) flags |= kSyn;
    if (s.control & recognisers_fuzz::kAck) flags |= kAck;
    if (s.control & recognisers_fuzz::kFin) flags |= kFin;
    return EthernetII(dst_mac, src_mac, kTypeIp,
                      Ipv4(src, dst, 6,
                           Tcp(src_port, dst_port, flags, s.payload,
                               1000 + static_cast<uint32_t>(s.payload.size()))));
}

void Run(Tables& tables, const Bytes& frame, uint32_t now) {
    // A capture record of exactly its size: head, the frame, the terminator.
    std::vector<uint8_t> record(12 + frame.size() + 1, 0);
    const auto record_length = static_cast<uint16_t>(record.size());
    const auto frame_length = static_cast<uint16_t>(frame.size());
    std::memcpy(record.data() + 8, &record_length, 2);
    std::memcpy(record.data() + 10, &frame_length, 2);
    std::memcpy(record.data() + 12, frame.data(), frame.size());

    engine::FrameFacts facts{capture::CaptureRecord(record)};
    facts.table = &tables.connections;
    facts.now = now;
    facts.minute = now - now % 60;
    if (!engine::ParseFrameHeaders({record.data() + 12, frame.size()}, {}, facts.frame)) return;
    uint32_t source;
    std::memcpy(&source, facts.frame.src_net, 4);
    facts.src_local = source == kClient;
    facts.dst_local = !facts.src_local;
    engine::StartKey(facts);
    facts.app_type = facts.frame.kind;
    facts.swapped = engine::NormalizeKey(facts.key);
    {
        engine::ConnectionTable::Locked table(tables.connections);
        const bool syn_only = (facts.frame.tcp_flags() & (kSyn | kAck)) == kSyn;
        facts.slot = table.FindOrInsert(facts.key, syn_only).slot;
    }
    engine::RecogniseApplication(facts);
    if (facts.url) {
        const auto* url = reinterpret_cast<const uint8_t*>(facts.url);
        Check(url >= record.data() && url < record.data() + record.size());
        Check(std::memchr(url, 0, static_cast<size_t>(record.data() + record.size() - url)) !=
              nullptr);
    }
    engine::TrackSession(facts, tables.sessions);
    // As the decoder dispatches them.
    if (facts.frame.kind == engine::frame_kind::kTcp &&
        (facts.service_value == 119 || facts.key.service_port == 119)) {
        engine::RecogniseNewsReply(facts);
    } else if (facts.service_value == 1080) {
        engine::TrackSocks(facts);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tables tables;
    tables.Empty();
    uint32_t now = 1000;
    for (const recognisers_fuzz::Segment& segment : recognisers_fuzz::Split(data, size)) {
        Run(tables, FrameOf(segment), now);
        now += 7;
    }
    engine::FlushIdleSessions(tables.sessions, now + engine::kSessionIdleSeconds);
    engine::FlushAllSessions(tables.sessions);
    return 0;
}
