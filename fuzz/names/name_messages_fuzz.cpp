// Fuzzes the readers of name traffic: the first byte picks the reader (node status, DNS, DHCP,
// NBP, SAP), the rest is the message. Whatever the bytes, nothing outside the message is read,
// and every name comes out no longer than its field.
//
// The seeds (fuzz/corpus/names) are one valid message of each kind.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/names/name_messages.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> m(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            if (auto n = engine::ReadNodeStatusReply(m, [](std::string_view) { return false; })) {
                Check(n->machine.size() <= engine::kNetBiosNameMax && !n->machine.empty());
                Check(n->user.size() <= engine::kNetBiosNameMax);
            }
            break;
        case 1:
            for (const auto& s : engine::ReadDnsReply(m)) Check(s.name.size() <= engine::kMachineNameMax);
            break;
        case 2:
            if (auto h = engine::ReadDhcp(m)) Check(h->host.size() <= engine::kMachineNameMax);
            break;
        case 3:
            if (auto n = engine::ReadNbpReply(m)) Check(!n->name.empty() && n->name.size() <= 35);
            break;
        case 4:
            for (const auto& s : engine::ReadSapReply(m)) Check(s.name.size() <= engine::kMachineNameMax);
            break;
    }
    return 0;
}
