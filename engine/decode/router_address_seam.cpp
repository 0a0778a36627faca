#include "engine/decode/router_address_seam.h"

namespace engine {

RouterAddressCalls DefaultRouterAddressCalls() {
    return RouterAddressCalls{[] { return std::array<uint8_t, 6>{}; }};
}

RouterAddressCalls& RouterAddressSeam() {
    static RouterAddressCalls calls = DefaultRouterAddressCalls();
    return calls;
}

}  // namespace engine
