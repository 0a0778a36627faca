#include "engine/groups/node_address_seam.h"

namespace engine {

// Until the identity tables answer, no node has a known address.
NodeAddressCalls DefaultNodeAddressCalls() {
    return NodeAddressCalls{[](uint32_t) -> uint32_t { return 0; }};
}

NodeAddressCalls& NodeAddressSeam() {
    static NodeAddressCalls calls = DefaultNodeAddressCalls();
    return calls;
}

}  // namespace engine
