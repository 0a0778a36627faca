#pragma once
// What name discovery asks of the rest of the engine: the identity tables it names nodes in,
// the local-subnet and Exclude User tests, the logged-on user of a workstation and the clock.
// The defaults are the engine's own; tests replace the calls.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/identity/endpoint_id.h"

namespace engine {

struct NameStoreCalls {
    std::function<EndpointID(uint32_t address, const uint8_t* mac, std::string_view user,
                             std::string_view machine, uint32_t hold, int machine_level,
                             int user_level, bool create)>
        SetNodeNames;
    std::function<EndpointID(uint32_t address, std::string_view name)> SetSiteName;
    std::function<EndpointID(const uint8_t* source_mac, uint32_t network, const uint8_t* node,
                             std::string_view name, bool directly_attached)>
        SetServerName;
    std::function<bool(uint32_t address)> IsLocalAddress;
    std::function<bool(std::string_view user)> IsExcludedUser;
    // The first user logged on at the workstation, not on the Exclude User list.
    std::function<bool(std::string_view machine, std::string& user)> LoggedOnUser;
    std::function<uint32_t()> Now;
    // How long a learned user holds before the machine is asked again (seconds).
    std::function<uint32_t()> UserQueryInterval;
};

NameStoreCalls& NameStoreSeam();
NameStoreCalls DefaultNameStoreCalls();

}  // namespace engine
