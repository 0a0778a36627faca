#pragma once
// Where the identity tables ask the packet decoder for the hardware address of the router it
// last saw frames from: a remote site named by DNS is traced through that router. The call in
// force can be replaced (tests); until the decoder learns one, the address is zero, which the
// network map does not trace.

#include <array>
#include <cstdint>
#include <functional>

namespace engine {

struct RouterAddressCalls {
    std::function<std::array<uint8_t, 6>()> LastRouterHardwareAddress;
};

RouterAddressCalls& RouterAddressSeam();
RouterAddressCalls DefaultRouterAddressCalls();

}  // namespace engine
