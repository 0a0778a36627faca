#include "engine/capture/local_address_setup.h"

#include <cstdint>
#include <vector>

#include "engine/capture/capture_messages.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"
#include "platform/net/interfaces.h"

namespace engine {

namespace {

// The sockets error of a host name without addresses.
constexpr int kHostNotFound = 11001;

}  // namespace

void FindLocalAddresses() {
    const std::string& adapter_ip = Settings().AdapterIP;
    if (!adapter_ip.empty()) {
        uint32_t address = 0;
        if (platform::net::ParseIpv4(adapter_ip, &address)) SetLocalAddress(address);
        SetLocalAddressList({});
        return;
    }

    std::vector<platform::net::Interface> interfaces;
    const int error = platform::net::MachineInterfaces(&interfaces);
    std::vector<uint32_t> list;
    if (error == 0) {
        for (const platform::net::Interface& interface : interfaces) {
            for (const platform::net::Ipv4Address& a : interface.addresses) {
                if (a.address != 0) list.push_back(a.address);
            }
        }
    }
    if (list.empty()) {
        LogSystemError(kCaptureUnit, __LINE__, error != 0 ? error : kHostNotFound);
        // The list ends at its first 0 entry: a local address not yet known leaves it empty.
        if (LocalAddress() != 0) list.push_back(LocalAddress());
    } else {
        SetLocalAddress(list.front());
    }
    SetLocalAddressList(list);
}

}  // namespace engine
