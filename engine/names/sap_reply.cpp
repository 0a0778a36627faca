// NetWare service advertisements: the file servers of a general service response.

#include "engine/names/name_messages.h"
#include "engine/names/wire_bytes.h"

namespace engine {
namespace {

constexpr size_t kOperationSize = 2;
constexpr size_t kEntrySize = 64;  // type, 48-byte name, network, node, socket, hops
constexpr size_t kMinEntries = 64;
constexpr size_t kMaxEntries = 511;
constexpr uint16_t kGeneralResponse = 2;
constexpr uint16_t kFileServer = 4;
constexpr size_t kNameSize = 48;

}  // namespace

std::vector<SapServer> ReadSapReply(std::span<const uint8_t> p) {
    std::vector<SapServer> out;
    if (p.size() < kOperationSize) return out;
    const size_t entries = p.size() - kOperationSize;
    if (entries < kMinEntries || entries > kMaxEntries) return out;
    if (wire::Be16(&p[0]) != kGeneralResponse) return out;
    for (size_t at = kOperationSize; at + kEntrySize <= p.size(); at += kEntrySize) {
        const uint8_t* e = &p[at];
        if (wire::Be16(e) != kFileServer) continue;
        SapServer s;
        s.name = wire::FieldText(e + 2, kNameSize, kMachineNameMax);
        s.network = wire::Memory32(e + 50);
        std::copy(e + 54, e + 60, s.node.begin());
        s.hops = wire::Be16(e + 62);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine
