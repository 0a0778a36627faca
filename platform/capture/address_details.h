#pragma once
// What the net layer's interface list does not say of one address: whether it was configured
// for good (a permanent address) or handed out for a lease (a DHCP client's address, which the
// kernel keeps with a lifetime). The capture driver reports the latter as `EnableDHCP` 1.

#include <cstdint>
#include <functional>

#include "platform/net/interfaces.h"

namespace platform::capture {

struct AddressDetails {
    bool permanent = false;
};

// The details of `address` (network byte order) on `iface`. 0, or an errno: ENOENT when the
// interface no longer holds the address.
int ReadAddressDetails(const net::Interface& iface, std::uint32_t address, AddressDetails* out);

using AddressDetailsReader = std::function<int(const net::Interface&, std::uint32_t, AddressDetails*)>;

// Makes ReadAddressDetails answer through `reader` while it lives (tests with a made-up
// interface list).
class ScopedAddressDetails {
public:
    explicit ScopedAddressDetails(AddressDetailsReader reader);
    ~ScopedAddressDetails();
    ScopedAddressDetails(const ScopedAddressDetails&) = delete;
    ScopedAddressDetails& operator=(const ScopedAddressDetails&) = delete;
};

}  // namespace platform::capture
