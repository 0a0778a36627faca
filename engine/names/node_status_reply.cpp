// NetBIOS node-status responses (the answer to an NBSTAT query): the machine and user names
// registered on the replying station, and its adapter address.

#include "engine/names/name_messages.h"
#include "engine/names/wire_bytes.h"

namespace engine {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kNameEntrySize = 18;  // 15 name bytes, suffix, 2 flag bytes
constexpr uint16_t kTypeNbstat = 33;
constexpr uint8_t kGroupOrNotActive = 0x80 | 0x10 | 0x08;  // group, deregistering, conflict

// The offset after the owner name at `at`, or 0 when it does not fit.
size_t SkipName(std::span<const uint8_t> m, size_t at) {
    while (at < m.size()) {
        const uint8_t len = m[at];
        if (len == 0) return at + 1;
        if ((len & 0xC0) == 0xC0) return at + 2 <= m.size() ? at + 2 : 0;
        if (len & 0xC0) return 0;
        at += 1 + size_t{len};
    }
    return 0;
}

bool StartsWithIsTilde(const std::string& name) { return name.rfind("IS~", 0) == 0; }

}  // namespace

std::optional<NodeStatusNames> ReadNodeStatusReply(
    std::span<const uint8_t> m, const std::function<bool(std::string_view)>& excluded) {
    if (m.size() < kHeaderSize) return std::nullopt;
    const bool response = (m[2] & 0x80) != 0;
    const bool query_opcode = (m[2] & 0x78) == 0;
    const bool no_error = (m[3] & 0x0F) == 0;
    if (!response || !query_opcode || !no_error) return std::nullopt;

    const size_t rr = SkipName(m, kHeaderSize);
    // type, class, TTL, data length, name count
    if (rr == 0 || rr + 11 > m.size()) return std::nullopt;
    if (wire::Be16(&m[rr]) != kTypeNbstat || wire::Be16(&m[rr + 2]) != 1) return std::nullopt;
    if (wire::Be32(&m[rr + 4]) != 0) return std::nullopt;
    const size_t count = m[rr + 10];
    const size_t table = rr + 11;
    const size_t unit_id = table + count * kNameEntrySize;
    if (unit_id + 6 > m.size()) return std::nullopt;

    NodeStatusNames out;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &m[table + i * kNameEntrySize];
        if (e[16] & kGroupOrNotActive) continue;
        if (e[15] != 0) continue;
        std::string name = wire::FieldText(e, kNetBiosNameMax, kNetBiosNameMax);
        if (name.empty() || StartsWithIsTilde(name)) continue;
        out.machine = std::move(name);
        break;
    }
    if (out.machine.empty()) return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &m[table + i * kNameEntrySize];
        if (e[16] & kGroupOrNotActive) continue;
        if (e[15] != 3) continue;
        std::string name = wire::FieldText(e, kNetBiosNameMax, kNetBiosNameMax);
        if (name.empty() || StartsWithIsTilde(name)) continue;
        if (wire::EqualNoCase(name, out.machine) || (excluded && excluded(name))) continue;
        out.user = std::move(name);
        break;
    }
    std::copy(&m[unit_id], &m[unit_id] + 6, out.unit_id.begin());
    return out;
}

}  // namespace engine
