#include "engine/names/name_parsers.h"

#include <limits>

#include "engine/identity/identity_tables.h"
#include "engine/names/name_messages.h"
#include "engine/names/name_store_seam.h"
#include "engine/names/node_status_pending.h"

namespace engine {
namespace {

constexpr uint32_t kNbpHoldSeconds = 86400;

// now + seconds, held at the largest time rather than wrapping to the past (an infinite lease
// is all ones).
uint32_t HoldUntil(uint32_t now, uint32_t seconds) {
    const uint32_t room = std::numeric_limits<uint32_t>::max() - now;
    return seconds > room ? std::numeric_limits<uint32_t>::max() : now + seconds;
}

}  // namespace

void ParseNodeStatusReply(uint32_t source, std::span<const uint8_t> message) {
    NameStoreCalls& store = NameStoreSeam();
    if (!store.IsLocalAddress(source)) return;
    std::optional<NodeStatusNames> names = ReadNodeStatusReply(message, store.IsExcludedUser);
    if (!names) return;
    // The engine's own query waits for this reply; it counts as answered before the user is
    // looked for, as the asker only needs to know that the names are being stored.
    if (PendingNodeStatus().Answer(source) && names->user.empty()) {
        std::string user;
        if (store.LoggedOnUser(names->machine, user)) names->user = std::move(user);
    }
    store.SetNodeNames(source, names->unit_id.data(), names->user, names->machine,
                       HoldUntil(store.Now(), store.UserQueryInterval()),
                       machine_level::kNetBios, user_level::kNetBios, true);
}

void ParseDnsReply(std::span<const uint8_t> message) {
    NameStoreCalls& store = NameStoreSeam();
    for (const DnsSiteName& site : ReadDnsReply(message)) {
        if (store.IsLocalAddress(site.address)) continue;
        store.SetSiteName(site.address, site.name);
    }
}

void ParseDhcp(std::span<const uint8_t> message) {
    std::optional<DhcpHostName> host = ReadDhcp(message);
    if (!host) return;
    NameStoreCalls& store = NameStoreSeam();
    store.SetNodeNames(host->client_address, host->client_hw.data(), {}, host->host,
                       HoldUntil(store.Now(), host->lease_seconds), machine_level::kDhcp,
                       user_level::kNone, true);
}

void ParseNbpReply(std::span<const uint8_t> payload, const uint8_t* source_hw) {
    std::optional<NbpName> name = ReadNbpReply(payload);
    if (!name) return;
    NameStoreCalls& store = NameStoreSeam();
    store.SetNodeNames(0, source_hw, {}, name->name, HoldUntil(store.Now(), kNbpHoldSeconds),
                       machine_level::kAppleTalk, user_level::kNone, name->create);
}

void ParseSapReply(const uint8_t* source_hw, std::span<const uint8_t> payload) {
    NameStoreCalls& store = NameStoreSeam();
    for (const SapServer& s : ReadSapReply(payload)) {
        store.SetServerName(source_hw, s.network, s.node.data(), s.name, s.hops == 1);
    }
}

}  // namespace engine
