#include "engine/groups/node_addresses.h"

#include "common/user_groups/node_address.h"
#include "engine/identity/identity_tables.h"

namespace engine {

// The identity tables' locks are re-entrant, so the node list may ask for a node's group while
// it holds the machine table's lock.
void UseIdentityAddressesForGroups() {
    user_groups::SetNodeAddressCall([](uint32_t id) { return Identities().GetIDAddress(id); });
}

}  // namespace engine
