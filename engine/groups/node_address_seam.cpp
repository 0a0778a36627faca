#include "engine/groups/node_address_seam.h"

#include "engine/identity/identity_tables.h"

namespace engine {

// The identity tables' locks are re-entrant, so the node list may ask for a node's group while
// it holds the machine table's lock.
NodeAddressCalls DefaultNodeAddressCalls() {
    return NodeAddressCalls{[](uint32_t id) { return Identities().GetIDAddress(id); }};
}

NodeAddressCalls& NodeAddressSeam() {
    static NodeAddressCalls calls = DefaultNodeAddressCalls();
    return calls;
}

}  // namespace engine
