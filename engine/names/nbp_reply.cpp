// AppleTalk name-binding replies: the name of a workstation or file server, else of whatever
// the last tuple names.

#include "engine/names/name_messages.h"
#include "engine/names/wire_bytes.h"

namespace engine {
namespace {

constexpr size_t kTupleAddressSize = 5;  // network, node, socket, enumerator
constexpr size_t kEntityTextMax = 35;

// A length byte and its text; false when it runs past the payload.
bool ReadText(std::span<const uint8_t> p, size_t& at, std::string& out) {
    if (at >= p.size()) return false;
    const size_t len = p[at];
    if (at + 1 + len > p.size()) return false;
    out = std::string(reinterpret_cast<const char*>(&p[at + 1]), std::min(len, kEntityTextMax));
    at += 1 + len;
    return true;
}

}  // namespace

std::optional<NbpName> ReadNbpReply(std::span<const uint8_t> p) {
    if (p.size() < 2) return std::nullopt;
    const size_t tuples = p[0] & 0x0F;
    size_t at = 2;
    std::optional<NbpName> last;
    for (size_t i = 0; i < tuples; ++i) {
        at += kTupleAddressSize;
        std::string object, type, zone;
        if (!ReadText(p, at, object) || !ReadText(p, at, type) || !ReadText(p, at, zone)) break;
        if (wire::EqualNoCase(type, "workstation") || wire::EqualNoCase(type, "AFPServer")) {
            if (object.empty()) continue;
            return NbpName{std::move(object), true};
        }
        last = NbpName{std::move(object), false};
    }
    if (last && last->name.empty()) return std::nullopt;
    return last;
}

}  // namespace engine
