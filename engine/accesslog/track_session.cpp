// TrackSession: following one TCP or UDP frame into its access-log session and counting it in
// its connection entry.

#include <strings.h>

#include <cstring>

#include "engine/accesslog/mail_session.h"
#include "engine/accesslog/session_calls.h"
#include "engine/accesslog/url_sessions.h"
#include "engine/core/engine_settings.h"
#include "engine/decode/frame_facts.h"
#include "engine/tables/url_connection_table.h"

namespace engine {

namespace {

namespace cf = connection_flags;

constexpr uint8_t kTcpUrg = 0x20;
constexpr size_t kUrlLength = kAccessLogTextSize - 1;
enum Side { kClientSide = 0, kServerSide = 1 };

uint32_t Address(const uint8_t* bytes) {
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

uint16_t LoadBe16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t LoadBe32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The payload by the IP header's total length: the frame may have been captured short.
uint32_t PayloadLength(const ParsedFrame& f) {
    const uint16_t total = LoadBe16(f.network_header + 2);
    const auto headers = static_cast<size_t>(f.payload - f.network_header);
    return total > headers ? static_cast<uint32_t>(total - headers) : 0;
}

// What the session takes from the frame's connection entry, read under that table's lock.
struct EntryView {
    uint16_t type = 0;     // the application type, or the kind
    uint16_t subtype = 0;  // the application subtype, or the service value
    bool named = false;
    char name[sizeof(ConnectionEntry::name)] = {};
    // The IDs the entry's last resolution gave its ends, when they stand for what the session
    // would look up: the entry was resolved, its resolution is not being renewed by this frame
    // (a hand-over: new ends, a new name), and a name it holds is a web host's (a news group or
    // a SOCKS request gives its end another ID than the site of the name).
    bool ids_kept = false;
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    bool name_is_end1 = false;
};

EntryView ReadEntry(FrameLock& table, const FrameFacts& facts) {
    EntryView view;
    view.type = facts.frame.kind;
    view.subtype = facts.key.service_port;
    const ConnectionEntry* e = FrameEntry(table, facts);
    if (e == nullptr) return view;
    view.type = e->type != 0 ? e->type : e->kind;
    view.subtype = e->subtype != 0 ? e->subtype : e->service_port;
    view.named = (e->flags & cf::kNameKinds) != 0 && e->name[0] != 0;
    std::memcpy(view.name, e->name, sizeof view.name);
    view.name[sizeof view.name - 1] = 0;
    const bool socks = (e->flags & cf::kSocksStateMask) != 0;
    const bool other_name = view.named && (e->flags & cf::kNameKinds) != cf::kWebHostName;
    view.ids_kept = !facts.hand_over && !socks && !other_name && e->id1 != 0 && e->id2 != 0;
    view.id1 = e->id1;
    view.id2 = e->id2;
    view.name_is_end1 = (e->flags & cf::kNameIsEnd1) != 0;
    return view;
}

// The identities a session may need for this frame: from the connection entry where it holds
// them, else looked up outside the table locks.
struct Lookups {
    bool site = false;  // site_id holds the site of the entry's name
    uint32_t site_id = 0;
    bool ends = false;  // the ends of a session that starts with this frame
    bool from_client = false;
    uint32_t client_id = 0;
    uint32_t server_id = 0;
};

bool FromClient(const FrameFacts& facts) {
    const uint8_t flags = facts.frame.tcp_flags();
    const bool syn_only = (flags & (kTcpSyn | kTcpAck)) == kTcpSyn;
    const bool syn_ack = (flags & (kTcpSyn | kTcpAck)) == (kTcpSyn | kTcpAck);
    return facts.request || syn_only || (!facts.http_reply && !syn_ack && facts.toward_server);
}

// Fills what the entry's IDs give: the site of a web host's name is the ID of its named end, and
// the client is the key's first end when the frame's sender is, and is the client.
void TakeFromEntry(const FrameFacts& facts, const EntryView& entry, Lookups& out) {
    if (!entry.ids_kept) return;
    if (entry.named) {
        out.site_id = entry.name_is_end1 ? entry.id1 : entry.id2;
        out.site = true;
    }
    out.from_client = FromClient(facts);
    const bool client_is_end1 = out.from_client != facts.swapped;
    out.client_id = client_is_end1 ? entry.id1 : entry.id2;
    out.server_id = entry.named ? out.site_id : (client_is_end1 ? entry.id2 : entry.id1);
    out.ends = true;
}

// Looks up what is wanted and not known yet. No table lock may be held.
void LookUp(const FrameFacts& facts, const EntryView& entry, bool ends, Lookups& out) {
    SessionCalls& calls = SessionSeam();
    if (entry.named && !out.site) {
        out.site_id = calls.GetSiteID(entry.name, facts.cache);
        out.site = true;
    }
    if (!ends || out.ends) return;
    const ParsedFrame& f = facts.frame;
    out.from_client = FromClient(facts);
    const uint8_t* client_net = out.from_client ? f.src_net : f.dst_net;
    const uint8_t* client_hw = out.from_client ? f.src_hw : f.dst_hw;
    const uint8_t* server_net = out.from_client ? f.dst_net : f.src_net;
    const uint8_t* server_hw = out.from_client ? f.dst_hw : f.src_hw;
    out.client_id = calls.GetNodeID(Address(client_net), client_hw);
    out.server_id = entry.named ? out.site_id : calls.GetNodeID(Address(server_net), server_hw);
    out.ends = true;
}

void ClearSides(UrlConnection& s) {
    std::memset(s.tcp_flags, 0, sizeof s.tcp_flags);
    std::memset(static_cast<void*>(s.sequence), 0, sizeof s.sequence);
    s.subject_seen = 0;
}

// A SYN, or the first frame of a session: the row so far is written and a new one starts.
void Restart(UrlConnection& s, const FrameFacts& facts, const EntryView& entry,
             const Lookups& lookups, bool key_swapped) {
    FlushSession(s);
    ClearSides(s);
    std::memset(static_cast<void*>(&s.record), 0, sizeof s.record);
    s.written_mark = 0;
    s.restart = 0;
    s.record.time = s.first_time = s.last_time = facts.now;
    s.record.type = entry.type;
    s.record.subtype = entry.subtype;
    s.record.source = lookups.client_id;
    s.record.destination = lookups.server_id;
    const ParsedFrame& f = facts.frame;
    std::memcpy(s.server_hw_address, lookups.from_client ? f.dst_hw : f.src_hw,
                sizeof s.server_hw_address);
    s.client_end = lookups.from_client == key_swapped ? 1 : 0;
}

// A new URL or mail transaction on a going session: the row so far is written and a new one
// starts with the same ends.
void StartNewRecord(UrlConnection& s, const Lookups& lookups, uint32_t now) {
    FlushSession(s);
    ClearSides(s);
    s.written_mark = 0;
    s.record.time = s.first_time = s.last_time = now;
    s.record.volume = 0;
    s.record.duration = 0;
    if (lookups.site) s.record.destination = lookups.site_id;
}

void TakeUrl(UrlConnection& s, FrameFacts& facts, const Lookups& lookups) {
    // A URL longer than the field is compared over what the field keeps of it.
    if (::strncasecmp(facts.url, s.record.url, kUrlLength) == 0) {
        facts.url = nullptr;  // nothing new to resolve
        return;
    }
    StartNewRecord(s, lookups, facts.now);
    std::strncpy(s.record.url, facts.url, kUrlLength);
    s.record.url[kUrlLength] = 0;
}

// Step 7: the sending side's flags and sequence numbers. True for a retransmission.
bool FollowSegment(UrlConnection& s, const ParsedFrame& f, bool key_swapped, uint32_t payload) {
    const uint8_t sender_end = key_swapped ? 1 : 0;
    const int side = sender_end == s.client_end ? kClientSide : kServerSide;
    const uint8_t flags = f.tcp_flags();
    uint8_t& seen = s.tcp_flags[side];
    TcpSideSequence& sequence = s.sequence[side];
    const uint32_t number = LoadBe32(f.transport_header + 4);
    bool retransmitted = false;
    seen |= flags & kTcpAck;
    if (flags & kTcpSyn) {
        seen |= kTcpSyn;
        sequence.initial = sequence.next_expected = number;
    } else if (number - sequence.initial < sequence.next_expected - sequence.initial) {
        retransmitted = true;
    } else {
        sequence.next_expected = number + payload;
    }
    seen |= flags & (kTcpFin | kTcpRst | kTcpUrg);
    return retransmitted;
}

// Step 8: the frame in its connection entry's counters, for the end of the key that sent it.
void CountFrame(FrameLock& table, const FrameFacts& facts, bool retransmitted, uint32_t payload) {
    ConnectionEntry* e = FrameEntry(table, facts);
    if (e == nullptr) return;
    if (retransmitted) {
        ++(facts.swapped ? e->error_frames2 : e->error_frames1);
        e->error_bytes += payload;
    } else {
        ++(facts.swapped ? e->frames2 : e->frames1);
        e->data_bytes += payload;
    }
    const uint32_t length = facts.record.FrameLength();
    e->overhead_bytes += length > payload ? length - payload : 0;
}

}  // namespace

void TrackSession(FrameFacts& facts, UrlConnectionTable& sessions) {
    const ParsedFrame& f = facts.frame;
    const bool tcp = f.kind == frame_kind::kTcp;
    if ((!tcp && f.kind != frame_kind::kUdp) || !f.has_ports) return;
    if (sessions.capacity() == 0) return;  // not allocated: nothing to look up for

    UrlKey key{Address(f.src_net), Address(f.dst_net), f.src_port, f.dst_port};
    const bool key_swapped = NormalizeUrlKey(key);
    const bool syn_only = tcp && (f.tcp_flags() & (kTcpSyn | kTcpAck)) == kTcpSyn;
    const bool mail = facts.service_value == kMailService;
    const uint32_t payload = PayloadLength(f);

    // The connection table's lock for the whole step (the decoder's, when it holds it); the URL
    // connection table's is taken inside it.
    FrameLock table(facts);
    bool exists;
    {
        UrlConnectionTable::Locked urls(sessions);
        exists = urls.Find(key) >= 0;
    }
    if (!exists && !tcp) return;
    const EntryView entry = ReadEntry(table, facts);
    Lookups lookups;
    TakeFromEntry(facts, entry, lookups);
    // The site is only taken by a new record (a new URL or mail transaction); the ends by a
    // session that starts with this frame.
    const bool want_ends = tcp && (syn_only || !exists);
    const bool want_site = entry.named && (facts.url != nullptr || mail || want_ends);
    if ((want_ends && !lookups.ends) || (want_site && !lookups.site)) {
        ConnectionTable::Locked::Released unlocked(*table);
        LookUp(facts, entry, want_ends, lookups);
    }

    bool retransmitted = false;
    for (;;) {
        {
            UrlConnectionTable::Locked urls(sessions);
            int32_t slot = urls.Find(key);
            if (slot < 0 && !tcp) return;
            // A session that went meanwhile (another thread's new session took its slot) starts
            // anew, and needs its ends looked up first, outside the locks.
            if (slot >= 0 || lookups.ends) {
                if (slot < 0) {
                    slot = urls.Insert(key);
                    if (slot < 0) return;  // the table has no slots
                    urls.session(slot).restart = 1;
                }
                UrlConnection& s = urls.session(slot);
                if (facts.stream_slot >= 0) s.stream_ref = SlotRef(facts.stream_slot);
                if (syn_only || s.restart) Restart(s, facts, entry, lookups, key_swapped);
                if (facts.url != nullptr) TakeUrl(s, facts, lookups);
                if (mail) {
                    TrackMail(f, s, Settings().EmailSubject != 0,
                              [&] { StartNewRecord(s, lookups, facts.now); });
                }
                s.record.volume = static_cast<int32_t>(static_cast<uint32_t>(s.record.volume) +
                                                       facts.record.FrameLength());
                s.last_time = facts.now;
                s.pending = 1;
                if (tcp) {
                    retransmitted = FollowSegment(s, f, key_swapped, payload);
                    if ((s.tcp_flags[kClientSide] & kTcpFin) &&
                        (s.tcp_flags[kServerSide] & kTcpFin))
                        FlushSession(s);
                }
                break;
            }
        }
        ConnectionTable::Locked::Released unlocked(*table);
        LookUp(facts, entry, true, lookups);
    }
    CountFrame(table, facts, retransmitted, payload);
}

void TrackSession(FrameFacts& facts) {
    TrackSession(facts, EngineSessions());
}

}  // namespace engine
