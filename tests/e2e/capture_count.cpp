#include "tests/e2e/capture_count.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace e2e_test {

namespace {

constexpr std::size_t kEthernetHeader = 14;
// A record is its data plus the link header plus 13 bytes (timestamp, two lengths, terminator),
// and must fit an empty block of 8192 bytes (sequence number and end mark take 8).
constexpr std::size_t kRecordOverhead = 13;
constexpr std::size_t kLargestRecord = 8192 - 8;
// FrameLength is 16 bits: the offline adapter passes no frame longer on the wire.
constexpr std::uint32_t kLargestWire = 0xFFFF;

constexpr std::uint16_t kIp = 0x0800;
constexpr std::uint16_t kIpx = 0x8137;
constexpr std::uint16_t kAppleTalk = 0x809B;

constexpr std::uint16_t kKindOtherIp = 2;
constexpr std::uint16_t kKindTcp = 4;
constexpr std::uint16_t kKindUdp = 5;
constexpr std::uint16_t kKindIpx = 6;
constexpr std::uint16_t kKindSpx = 7;
constexpr std::uint16_t kKindIcmp = 8;
constexpr std::uint16_t kKindAppleTalk = 9;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t Memory32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// ---- the driver's capture filter (Ethernet) ----

// `d` is the frame's data after the link header; `available` is what the filter may look at (the
// look-ahead less its last byte); `packet` the data's length on the wire.
std::size_t FilterIpx(const std::uint8_t* d, std::size_t available, std::size_t o, std::size_t packet,
                      const CountRules& rules) {
    if (!rules.ipx) return 0;
    if (available < o + 30) return packet;
    if (Be16(d + o + 28) == 0x0452) return packet;  // service advertisements are kept whole
    return o + 60;
}

std::size_t FilterDdp(const std::uint8_t* d, std::size_t available, std::size_t o, std::size_t packet,
                      const CountRules& rules) {
    if (!rules.appletalk) return 0;
    if (available < o + 13) return packet;
    switch (d[o + 12]) {
        case 2:
            if (available < o + 14) return packet;
            return (d[o + 13] >> 4) == 3 ? packet : o + 13;
        case 3: {
            if (available < o + 22) return packet;
            const int control = d[o + 13] & 0x03;
            if (control == 1) return d[o + 17] == 2 && (d[o + 21] == 18 || d[o + 21] == 19) ? packet : o + 13;
            return control == 2 ? o + 23 : o + 13;
        }
        default:
            return o + 13;
    }
}

std::size_t FilterLlc(const std::uint8_t* d, std::size_t available, std::size_t packet, const CountRules& rules) {
    if (available <= 2) return packet;
    const std::size_t after_control = 2 + ((d[2] & 0x03) == 0x03 ? 1 : 2);
    switch (d[0] & 0xFE) {
        case 0x06: return packet;
        case 0xE0: return FilterIpx(d, available, after_control, packet, rules);
        case 0xAA: {
            if (available < 9) return packet;
            const std::size_t type_at = after_control + 3;
            switch (Be16(d + type_at)) {
                case kIp: return packet;
                case kIpx: return FilterIpx(d, available, type_at + 2, packet, rules);
                case kAppleTalk: return FilterDdp(d, available, type_at + 2, packet, rules);
                default: return 9;
            }
        }
        default:
            return 4;
    }
}

// ---- the decoder ----

bool InSubnets(std::uint32_t address, const CountRules& rules) {
    if (address == 0 || address == 0xFFFFFFFFu) return true;
    return std::any_of(rules.local.begin(), rules.local.end(), [&](const LocalNet& n) {
        return (address & n.mask) == (n.address & n.mask);
    });
}

bool WellKnown(std::uint16_t port) { return port <= 1024 || port == 1080 || port == 16233; }

bool DynamicSocket(std::uint16_t socket) { return socket >= 0x4000 && socket <= 0x6000; }

std::uint16_t IpxService(std::uint16_t s, std::uint16_t d) {
    if (d <= 3000) return d;
    if (DynamicSocket(s)) return d;
    if (s <= 3000) return s;
    if (!DynamicSocket(d)) return d;
    return s;
}

// An IPX end: node 00..01 is a whole network, named by its number; another non-zero node is
// the station, whose node stands in for its hardware address.
std::uint32_t IpxEnd(const std::uint8_t* network_and_node, std::array<std::uint8_t, 6>& hw) {
    static constexpr std::uint8_t kNetworkNode[6] = {0, 0, 0, 0, 0, 1};
    const std::uint8_t* node = network_and_node + 4;
    if (std::memcmp(node, kNetworkNode, 6) == 0) return Memory32(network_and_node);
    if (std::any_of(node, node + 6, [](std::uint8_t b) { return b != 0; })) std::copy(node, node + 6, hw.begin());
    return 0;
}

enum class Net { kNone, kIp, kIpx, kDdp };

Net OfType(std::uint16_t type) {
    switch (type) {
        case kIp: return Net::kIp;
        case kIpx: return Net::kIpx;
        case kAppleTalk: return Net::kDdp;
        default: return Net::kNone;
    }
}

bool KeyIp(const std::uint8_t* b, std::size_t size, std::size_t net, const CountRules& rules, PairKey& key) {
    if (net + 20 > size) return false;
    const std::size_t header = static_cast<std::size_t>(b[net] & 0x0F) * 4;
    if (header < 20 || net + header > size) return false;
    const std::size_t t = net + header;
    key.address1 = Memory32(b + net + 12);
    key.address2 = Memory32(b + net + 16);
    const std::uint8_t protocol = b[net + 9];
    bool ports = false;
    switch (protocol) {
        case 6:
            if (t + 14 > size || (b[t + 13] & 0x04) != 0) return false;  // resets are never counted
            key.kind = kKindTcp;
            if (b[t + 12] >= 16) {
                if (t + static_cast<std::size_t>(b[t + 12] >> 4) * 4 > size) return false;
                ports = true;
            }
            break;
        case 17:
            if (t + 8 > size) return false;
            key.kind = kKindUdp;
            ports = true;
            break;
        case 1:
            if (t + 1 > size) return false;
            key.kind = kKindIcmp;
            key.service = b[t];
            break;
        default:
            key.kind = kKindOtherIp;
            key.service = protocol;
            break;
    }
    if (ports) {
        const std::uint16_t source = Be16(b + t);
        const std::uint16_t destination = Be16(b + t + 2);
        bool to_destination;
        if (WellKnown(source) != WellKnown(destination)) {
            to_destination = WellKnown(destination);
        } else {
            to_destination = InSubnets(key.address1, rules) && !InSubnets(key.address2, rules);
        }
        key.service = to_destination ? destination : source;
        // The client's port takes part only in IPX keys; TCP and UDP keep the short key.
    }
    return true;
}

bool KeyIpx(const std::uint8_t* b, std::size_t size, std::size_t net, PairKey& key) {
    if (net + 30 > size) return false;
    key.kind = b[net + 5] == 5 ? kKindSpx : kKindIpx;
    key.address1 = IpxEnd(b + net + 18, key.hw1);
    key.address2 = IpxEnd(b + net + 6, key.hw2);
    const std::uint16_t source = Be16(b + net + 28);
    const std::uint16_t destination = Be16(b + net + 16);
    key.service = IpxService(source, destination);
    if (key.kind == kKindIpx && key.service == 1080) key.client = key.service == destination ? source : destination;
    return true;
}

// The decoder's order of the two ends: the smaller address first (its bytes read as a
// little-endian number), then the smaller hardware address (first four bytes, then the last two).
bool EndsSwapped(const PairKey& k) {
    if (k.address2 != k.address1) return k.address2 < k.address1;
    const std::uint32_t head1 = Memory32(k.hw1.data());
    const std::uint32_t head2 = Memory32(k.hw2.data());
    if (head2 != head1) return head2 < head1;
    const auto tail = [](const std::array<std::uint8_t, 6>& hw) {
        return static_cast<std::uint16_t>(hw[4] | hw[5] << 8);
    };
    return tail(k.hw2) < tail(k.hw1);
}

}  // namespace

std::size_t CapturedDataBytes(const PcapFrame& frame, const CountRules& rules) {
    const std::uint32_t wire = std::max<std::uint32_t>(frame.wire, static_cast<std::uint32_t>(frame.bytes.size()));
    if (wire > kLargestWire || frame.bytes.size() < kEthernetHeader) return 0;
    const std::uint8_t* d = frame.bytes.data() + kEthernetHeader;
    const std::size_t held = frame.bytes.size() - kEthernetHeader;
    const std::size_t packet = wire - kEthernetHeader;
    const std::size_t available = held == 0 ? 0 : held - 1;

    std::size_t count;
    const std::uint16_t type = Be16(frame.bytes.data() + 12);
    if (type > 1500) {
        switch (type) {
            case kIp: count = packet; break;
            case kIpx: count = FilterIpx(d, available, 0, packet, rules); break;
            case kAppleTalk: count = FilterDdp(d, available, 0, packet, rules); break;
            default: count = 4; break;
        }
    } else if (available <= 2) {
        count = packet;
    } else if (d[0] == 0xFF && d[1] == 0xFF) {
        count = FilterIpx(d, available, 0, packet, rules);
    } else {
        count = FilterLlc(d, available, packet, rules);
    }
    count = std::min({count, packet, held});
    if (count + kEthernetHeader + kRecordOverhead > kLargestRecord) return 0;
    return count;
}

std::optional<KeyedFrame> KeyOfRecord(const Bytes& record, const CountRules& rules) {
    const std::uint8_t* b = record.data();
    const std::size_t size = record.size();
    if (size < kEthernetHeader + 4) return std::nullopt;
    // Four zero bytes at the start of the data mark a record whose data never came.
    if (b[14] == 0 && b[15] == 0 && b[16] == 0 && b[17] == 0) return std::nullopt;

    Net net_kind = Net::kNone;
    std::size_t net = kEthernetHeader;
    const std::uint16_t type = Be16(b + 12);
    if (type > 1500) {
        net_kind = OfType(type);
    } else if (b[14] == 0xFF && b[15] == 0xFF) {
        net_kind = Net::kIpx;
    } else {
        const std::size_t llc = kEthernetHeader;
        if (llc + 3 > size) return std::nullopt;
        const std::size_t after_control = llc + 2 + ((b[llc + 2] & 0x03) == 0x03 ? 1 : 2);
        switch (b[llc] & 0xFE) {
            case 0x06: net_kind = Net::kIp; net = after_control; break;
            case 0xE0: net_kind = Net::kIpx; net = after_control; break;
            case 0xAA:
                if (after_control + 5 > size) return std::nullopt;
                net_kind = OfType(Be16(b + after_control + 3));
                net = after_control + 5;
                break;
            default: break;
        }
    }
    if (net_kind == Net::kNone) return std::nullopt;
    if (net_kind == Net::kIpx && !rules.ipx) return std::nullopt;
    if (net_kind == Net::kDdp && !rules.appletalk) return std::nullopt;

    static constexpr std::uint8_t kZero[6] = {};
    if (std::memcmp(b, kZero, 6) == 0 || std::memcmp(b + 6, kZero, 6) == 0) return std::nullopt;

    PairKey key;
    std::copy(b + 6, b + 12, key.hw1.begin());  // the sender first, until the ends are ordered
    std::copy(b, b + 6, key.hw2.begin());
    bool keyed = false;
    switch (net_kind) {
        case Net::kIp: keyed = KeyIp(b, size, net, rules, key); break;
        case Net::kIpx: keyed = KeyIpx(b, size, net, key); break;
        case Net::kDdp:
            keyed = net + 13 <= size;
            key.kind = kKindAppleTalk;
            break;
        case Net::kNone: break;
    }
    if (!keyed) return std::nullopt;

    KeyedFrame keyed_frame{key, EndsSwapped(key)};
    if (keyed_frame.from_end2) {
        std::swap(keyed_frame.key.hw1, keyed_frame.key.hw2);
        std::swap(keyed_frame.key.address1, keyed_frame.key.address2);
    }
    return keyed_frame;
}

PairCounts CountCapture(const std::vector<PcapFrame>& frames, const CountRules& rules) {
    PairCounts counts;
    for (const PcapFrame& frame : frames) {
        const std::size_t kept = CapturedDataBytes(frame, rules);
        if (kept == 0) continue;
        const Bytes record(frame.bytes.begin(), frame.bytes.begin() + static_cast<std::ptrdiff_t>(kEthernetHeader + kept));
        const std::optional<KeyedFrame> keyed = KeyOfRecord(record, rules);
        if (!keyed) continue;
        // FrameLength: the whole frame on the wire, link header included.
        const std::uint32_t length = std::max<std::uint32_t>(frame.wire, static_cast<std::uint32_t>(frame.bytes.size()));
        PairVolume& volume = counts[keyed->key];
        (keyed->from_end2 ? volume.volume2 : volume.volume1) += length;
        ++volume.frames;
    }
    return counts;
}

std::string Describe(const PairKey& key) {
    const auto hw = [](const std::array<std::uint8_t, 6>& a) {
        char text[18];
        std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
        return std::string(text);
    };
    const auto ip = [](std::uint32_t a) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &a, 4);
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
        return std::string(text);
    };
    return hw(key.hw1) + " " + ip(key.address1) + " <-> " + hw(key.hw2) + " " + ip(key.address2) + " kind " +
           std::to_string(key.kind) + " service " + std::to_string(key.service) +
           (key.client != 0 ? " client " + std::to_string(key.client) : "");
}

}  // namespace e2e_test
