#pragma once
// What the transport library's tests share: a machine root, a machine with one adapter bound to
// MSTCP (eth0, index 3, 10.20.30.40/24), scripted adapters in the VxD, and every session and use
// count share of the process gone at the end.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "drivers/win95/transport.h"
#include "drivers/win95/use_count.h"
#include "platform/net/interfaces.h"
#include "tests/platform/vxd/scripted_vxd_adapter.h"
#include "tests/support/machine_root.h"

namespace transport_test {

inline std::uint32_t Ip(const char* text) {
    std::uint32_t address = 0;
    platform::net::ParseIpv4(text, &address);
    return address;
}

inline platform::net::Interface Iface(unsigned index, const char* name, const char* address, const char* mask) {
    platform::net::Interface i;
    i.index = index;
    i.name = name;
    i.up = true;
    if (address != nullptr) i.addresses = {{Ip(address), Ip(mask)}};
    return i;
}

// The two 20-byte address texts a caller passes.
struct AddressTexts {
    char address[20] = {};
    char mask[20] = {};
    char* texts[2] = {address, mask};

    explicit AddressTexts(const char* fill = "") {
        std::strcpy(address, fill);
        std::strcpy(mask, fill);
    }
};

class TransportTest : public test_support::MachineRootTest {
protected:
    void TearDown() override {
        transport::TearDownProcessSessions();
        interfaces_.reset();
    }

    void SetInterfaces(std::vector<platform::net::Interface> list) {
        interfaces_.reset();
        interfaces_.emplace(std::move(list));
    }

    std::optional<platform::net::ScopedInterfaceList> interfaces_{
        std::in_place, std::vector<platform::net::Interface>{Iface(3, "eth0", "10.20.30.40", "255.255.255.0")}};
    vxd_test::ScriptedAdapters adapters_;
};

}  // namespace transport_test
