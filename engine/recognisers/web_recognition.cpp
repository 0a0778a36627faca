#include "engine/recognisers/web_recognition.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/core/connection_tables_seam.h"
#include "engine/decode/parsed_frame.h"
#include "engine/recognisers/recognition_support.h"

namespace engine {

namespace {

namespace cf = connection_flags;

constexpr uint16_t kHttpService = 80;
constexpr uint16_t kNewsService = 119;
constexpr uint16_t kFidoSubtype = 16;
constexpr uint16_t kRtspSubtype = 3;
constexpr uint16_t kMmsKind = 4;
constexpr uint16_t kVdoLiveKind = 8;
constexpr uint16_t kRealAudioKind = 3;
constexpr uint32_t kLowByte = 0xFF;

// The news flag changes: bits 1-3, 5-7 and 17 cleared, bits 0 and 4 set.
constexpr uint32_t kNewsCleared = 0x0E | 0xE0 | cf::kToBeWritten;
constexpr uint32_t kNewsSet = cf::kNewsGroupName | cf::kHostSeen;

// The first four payload bytes select the case with bit 5 of each cleared, which upper-cases
// letters (and makes a space a NUL on both sides alike).
bool CaseIs(const uint8_t* payload, const char (&word)[5]) {
    for (int i = 0; i < 4; ++i) {
        if ((payload[i] & ~0x20) != (static_cast<uint8_t>(word[i]) & ~0x20)) return false;
    }
    return true;
}

void SetNamedEndBit(ConnectionEntry& entry, bool named_is_first) {
    if (named_is_first) entry.flags |= cf::kNameIsEnd1;
}

// The host has been found: a new host starts the entry afresh under it.
void NameHost(FrameFacts& facts, std::string_view host) {
    ConnectionTable::Locked table(*facts.table);
    ConnectionEntry* e = FrameEntry(table, facts);
    if (!e) return;
    if (NameDiffers(*e, host)) {
        e = StartAfresh(table, facts);
        if (!e) return;
        std::memset(e->name, 0, sizeof e->name);
        std::memcpy(e->name, host.data(), host.size());
    }
    e->flags = (e->flags & ~0xFFFFu) | cf::kWebHostName | cf::kHostSeen;
}

void ClearNameBits(FrameFacts& facts) {
    ConnectionTable::Locked table(*facts.table);
    if (ConnectionEntry* e = FrameEntry(table, facts)) e->flags &= ~kLowByte;
}

// The host of a "Host:" line, after the record's last byte was made a NUL.
std::string_view HostLine(const FrameFacts& facts) {
    static constexpr std::string_view kHostLine = "\nHost:";
    const uint8_t* p = facts.frame.payload;
    const uint8_t* end = facts.frame.end;
    const auto* found = static_cast<const uint8_t*>(
        memmem(p, static_cast<size_t>(end - p), kHostLine.data(), kHostLine.size()));
    if (!found) return {};
    p = found + kHostLine.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const uint8_t* start = p;
    while (p < end && *p != '\r' && *p != 0 && static_cast<size_t>(p - start) < kEntryNameLength)
        ++p;
    return {reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)};
}

// The service value of a URL scheme other than http.
uint16_t SchemeService(const uint8_t* url, const uint8_t* end) {
    static constexpr struct {
        std::string_view prefix;
        uint16_t service;
    } kSchemes[] = {{"ftp://", 21}, {"mailto://", 25}, {"gopher://", 70}, {"telnet://", 23},
                    {"nntp://", 119}};
    for (const auto& scheme : kSchemes) {
        if (StartsWithNoCase(url, end, scheme.prefix)) return scheme.service;
    }
    return 0;
}

void StartNewsEntry(FrameFacts& facts, ConnectionTable::Locked& table) {
    ConnectionEntry* e = StartAfresh(table, facts);
    if (!e) return;
    e->flags = (e->flags & ~kNewsCleared) | kNewsSet;
    SetNamedEndBit(*e, facts.swapped);
    facts.hand_over = true;
}

// Returns true when the line was recognised as HTTP or RTSP.
bool RecogniseRequestLine(FrameFacts& facts, bool is_get) {
    ParsedFrame& f = facts.frame;
    uint8_t* end = f.end;
    facts.request = true;
    uint8_t* space = static_cast<uint8_t*>(std::memchr(f.payload, ' ', static_cast<size_t>(end - f.payload)));
    if (!space) return false;
    uint8_t* url = space + 1;
    uint8_t* cr = static_cast<uint8_t*>(std::memchr(url, '\r', static_cast<size_t>(end - url)));
    if (!cr) return false;
    uint8_t* after_url = static_cast<uint8_t*>(std::memchr(url, ' ', static_cast<size_t>(cr - url)));
    if (!after_url) return false;
    const uint8_t* protocol = after_url + 1;
    const bool http = StartsWithNoCase(protocol, end, "HTTP");
    const bool rtsp = !http && StartsWithNoCase(protocol, end, "RTSP");
    if (!http && !rtsp) return false;
    *after_url = 0;  // the URL is kept as a text inside the record

    {
        ConnectionTable::Locked table(*facts.table);
        if (ConnectionEntry* e = FrameEntry(table, facts); e && http)
            e->flags |= cf::kRequestLineSeen;
    }
    if (http) {
        facts.get_request = is_get;
        facts.service_value = kHttpService;
        if (StartsWithNoCase(url, after_url, "/fido-1")) {
            facts.app_type = kStreamType;
            facts.app_subtype = kFidoSubtype;
        } else {
            facts.app_subtype = kHttpService;
        }
    } else {
        facts.app_type = kStreamType;
        facts.app_subtype = kRtspSubtype;
        if (StartsWithNoCase(url, after_url, "setup")) {
            RegisterStream(facts, kRtspSubtype);
        } else if (StartsWithNoCase(url, after_url, "teardown")) {
            StreamTable::Locked streams(Tables().streams());
            const int32_t slot = streams.Find({facts.key.address1, facts.key.address2});
            if (slot >= 0) streams.entry(slot).active = 0;
        }
    }

    if (*url == '/') {
        end[-1] = 0;
        const std::string_view host = HostLine(facts);
        if (!host.empty()) {
            NameHost(facts, host);
        } else {
            ClearNameBits(facts);
        }
    } else if (StartsWithNoCase(url, after_url, "http://")) {
        const uint8_t* start = url + 7;
        const uint8_t* p = start;
        while (p < after_url && *p != '/' && static_cast<size_t>(p - start) < kEntryNameLength) ++p;
        NameHost(facts, {reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)});
    } else {
        ClearNameBits(facts);
        if (const uint16_t service = SchemeService(url, after_url)) {
            facts.service_value = service;
            facts.app_subtype = service;
        }
    }

    {
        ConnectionTable::Locked table(*facts.table);
        if (ConnectionEntry* e = FrameEntry(table, facts)) SetNamedEndBit(*e, facts.swapped);
    }
    facts.request_line = true;
    facts.url = reinterpret_cast<char*>(url);
    facts.hand_over = true;
    facts.resolve = true;
    return true;
}

// The content type of a successful reply gives the frame a media type.
void ClassifyContentType(FrameFacts& facts, uint8_t* from) {
    uint8_t* end = facts.frame.end;
    for (uint8_t* p = from; p < end; ++p) *p = static_cast<uint8_t>(std::tolower(*p));
    static constexpr std::string_view kHeader = "content-type";
    const auto* found = static_cast<uint8_t*>(
        memmem(from, static_cast<size_t>(end - from), kHeader.data(), kHeader.size()));
    if (!found) return;
    const uint8_t* p = found + kHeader.size();
    // The header's colon stands between its name and the value.
    while (p < end && (*p == ':' || *p == ' ' || *p == '\t')) ++p;
    uint16_t subtype = 0;
    if (StartsWithNoCase(p, end, "audio/")) {
        subtype = StartsWithNoCase(p + 6, end, "x-pn-realaudio") ? 3 : 1;
    } else if (StartsWithNoCase(p, end, "video/")) {
        subtype = StartsWithNoCase(p + 6, end, "x-ms-asf") ? 4 : 2;
    } else if (StartsWithNoCase(p, end, "application/")) {
        if (StartsWithNoCase(p + 12, end, "marimba")) subtype = 5;
        else if (StartsWithNoCase(p + 12, end, "x-shockwave-flash")) subtype = 6;
    }
    if (subtype == 0) return;
    facts.app_type = kStreamType;
    facts.app_subtype = subtype;
}

void RecogniseReplyLine(FrameFacts& facts) {
    ParsedFrame& f = facts.frame;
    facts.http_reply = true;
    uint8_t* space = static_cast<uint8_t*>(std::memchr(f.payload, ' ', static_cast<size_t>(f.end - f.payload)));
    if (!space || space + 1 >= f.end) return;
    uint8_t* status = space + 1;
    if (*status == '2') {
        {
            ConnectionTable::Locked table(*facts.table);
            ConnectionEntry* e = FrameEntry(table, facts);
            if (e && (e->flags & cf::kHostSeen)) {
                e->flags |= cf::kReplyOk;
                SetNamedEndBit(*e, !facts.swapped);
                facts.hand_over = true;
            }
        }
        ClassifyContentType(facts, status);
    } else {
        ConnectionTable::Locked table(*facts.table);
        if (ConnectionEntry* e = FrameEntry(table, facts)) e->flags &= ~0xF0u;
    }
}

void RecogniseNewsCommand(FrameFacts& facts) {
    ParsedFrame& f = facts.frame;
    facts.request = true;
    facts.app_subtype = kNewsService;
    const uint8_t* name = f.payload + 6;
    const uint8_t* cr = name <= f.end
        ? static_cast<const uint8_t*>(std::memchr(name, '\r', static_cast<size_t>(f.end - name)))
        : nullptr;
    ConnectionTable::Locked table(*facts.table);
    ConnectionEntry* e = FrameEntry(table, facts);
    if (!e) return;
    e->subtype = kNewsService;
    if (cr && !NameDiffers(*e, {reinterpret_cast<const char*>(name), static_cast<size_t>(cr - name)}))
        return;
    StartNewsEntry(facts, table);
}

bool HasMarker(const FrameFacts& facts, size_t offset, std::string_view marker) {
    const ParsedFrame& f = facts.frame;
    if (f.payload_length() < offset) return false;
    return StartsWithNoCase(f.payload + offset, f.end, marker);
}

}  // namespace

void RecogniseApplication(FrameFacts& facts) {
    ParsedFrame& f = facts.frame;
    bool line = false;
    if (f.payload && f.payload_length() >= 5) {
        if (CaseIs(f.payload, "GET ")) {
            line = RecogniseRequestLine(facts, true);
        } else if (CaseIs(f.payload, "PUT ") || CaseIs(f.payload, "POST")) {
            line = RecogniseRequestLine(facts, false);
        } else if (CaseIs(f.payload, "HTTP")) {
            RecogniseReplyLine(facts);
        } else if (CaseIs(f.payload, "GROU") && StartsWithNoCase(f.payload, f.end, "GROUP ")) {
            RecogniseNewsCommand(facts);
        }
    }

    if (f.kind == frame_kind::kTcp && (f.tcp_flags() & kTcpSyn) && f.dst_port == kNewsService) {
        ConnectionTable::Locked table(*facts.table);
        if (FrameEntry(table, facts)) StartNewsEntry(facts, table);
    }

    if (line || !facts.toward_server) return;
    if (f.dst_port == 1755 && HasMarker(facts, 12, "mms")) {
        RegisterStream(facts, kMmsKind);
    } else if (f.dst_port == 7000 && HasMarker(facts, 24, "vdo live")) {
        RegisterStream(facts, kVdoLiveKind);
    } else if (f.dst_port == 7070 && HasMarker(facts, 0, "pna")) {
        RegisterStream(facts, kRealAudioKind);
    }
}

void RecogniseNewsReply(FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    if (!f.payload || f.payload_length() < 4 || std::memcmp(f.payload, "211 ", 4) != 0) return;
    const uint8_t* p = f.payload + 4;
    const uint8_t* end = f.end;
    auto is_blank = [](uint8_t c) { return c == ' ' || c == '\t'; };
    for (int number = 0; number < 3; ++number) {
        while (p < end && is_blank(*p)) ++p;
        while (p < end && std::isdigit(*p)) ++p;
        if (p >= end || !is_blank(*p)) return;
    }
    while (p < end && is_blank(*p)) ++p;
    const uint8_t* start = p;
    // A group's name holds no blank: servers follow it with text of their own ("group selected").
    while (p < end && !is_blank(*p) && *p != '\r' && *p != '\n' && static_cast<size_t>(p - start) < kEntryNameLength) {
        ++p;
    }
    const std::string_view group(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    if (group.empty()) return;

    ConnectionTable::Locked table(*facts.table);
    ConnectionEntry* e = FrameEntry(table, facts);
    if (!e) return;
    if (!NameDiffers(*e, group) && e->name[group.size()] == 0) return;
    facts.app_subtype = kNewsService;
    e = StartAfresh(table, facts);
    if (!e) return;
    std::memset(e->name, 0, sizeof e->name);
    std::memcpy(e->name, group.data(), group.size());
    e->flags = (e->flags & ~(0xDEu | cf::kToBeWritten)) | cf::kNewsGroupName | cf::kReplyOk;
    SetNamedEndBit(*e, !facts.swapped);
    e->subtype = kNewsService;
    facts.hand_over = true;
}

}  // namespace engine
