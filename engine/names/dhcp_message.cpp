// DHCP requests and acknowledges: the host name a client gives (option 12) with the lease.

#include "engine/names/name_messages.h"
#include "engine/names/wire_bytes.h"

namespace engine {
namespace {

constexpr size_t kAddressAt = 16;
constexpr size_t kHardwareLengthAt = 2;
constexpr size_t kHardwareAt = 28;
constexpr size_t kServerNameAt = 44;   // to 107, options when overload bit 1 is set
constexpr size_t kFileAt = 108;        // to 235, options when overload bit 0 is set
constexpr size_t kCookieAt = 236;
constexpr size_t kOptionsAt = 240;
constexpr uint32_t kMagicCookie = 0x63825363;

constexpr uint8_t kPad = 0;
constexpr uint8_t kEnd = 255;
constexpr uint8_t kHostName = 12;
constexpr uint8_t kLeaseTime = 51;
constexpr uint8_t kOverload = 52;
constexpr uint8_t kMessageType = 53;
constexpr uint8_t kRequest = 3;
constexpr uint8_t kAcknowledge = 5;

struct Options {
    int type = -1;
    std::optional<std::string> host;
    std::optional<uint32_t> lease;
    uint8_t overload = 0;
};

// Reads the options of one region; an option running past the region ends it.
void ReadOptions(std::span<const uint8_t> region, Options& o) {
    size_t at = 0;
    while (at < region.size()) {
        const uint8_t code = region[at];
        if (code == kEnd) return;
        if (code == kPad) {
            ++at;
            continue;
        }
        if (at + 2 > region.size()) return;
        const size_t len = region[at + 1];
        const uint8_t* v = &region[at + 2];
        if (at + 2 + len > region.size()) return;
        if (code == kMessageType && len >= 1) o.type = v[0];
        if (code == kHostName && len >= 1) o.host = wire::FieldText(v, len, kMachineNameMax);
        if (code == kLeaseTime && len == 4) o.lease = wire::Be32(v);
        if (code == kOverload && len >= 1) o.overload = v[0];
        at += 2 + len;
    }
}

}  // namespace

std::optional<DhcpHostName> ReadDhcp(std::span<const uint8_t> m) {
    if (m.size() < kOptionsAt) return std::nullopt;
    if (wire::Be32(&m[kCookieAt]) != kMagicCookie || m[kHardwareLengthAt] != 6) return std::nullopt;
    Options o;
    ReadOptions(m.subspan(kOptionsAt), o);
    if (o.overload & 1) ReadOptions(m.subspan(kFileAt, kCookieAt - kFileAt), o);
    if (o.overload & 2) ReadOptions(m.subspan(kServerNameAt, kFileAt - kServerNameAt), o);
    if (o.type != kRequest && o.type != kAcknowledge) return std::nullopt;
    if (!o.host || o.host->empty()) return std::nullopt;

    DhcpHostName out;
    out.client_address = wire::Memory32(&m[kAddressAt]);
    std::copy(&m[kHardwareAt], &m[kHardwareAt] + 6, out.client_hw.begin());
    out.host = std::move(*o.host);
    if (o.lease) out.lease_seconds = *o.lease;
    return out;
}

}  // namespace engine
