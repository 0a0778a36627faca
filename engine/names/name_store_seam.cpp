#include "engine/names/name_store_seam.h"

#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/groups/exclusion_lists.h"
#include "engine/identity/identity_tables.h"
#include "engine/names/name_queries.h"
#include "engine/net/subnet_table.h"

namespace engine {

NameStoreCalls DefaultNameStoreCalls() {
    NameStoreCalls c;
    c.SetNodeNames = [](uint32_t address, const uint8_t* mac, std::string_view user,
                        std::string_view machine, uint32_t hold, int machine_level,
                        int user_level, bool create) {
        return Identities().SetNodeNames(address, mac, user, machine, hold, machine_level,
                                         user_level, create);
    };
    c.SetSiteName = [](uint32_t address, std::string_view name) {
        return Identities().SetSiteName(address, name);
    };
    c.SetServerName = [](const uint8_t* source_mac, uint32_t network, const uint8_t* node,
                         std::string_view name, bool directly_attached) {
        return Identities().SetServerName(source_mac, network, node, name, directly_attached);
    };
    c.IsLocalAddress = [](uint32_t address) { return engine::IsLocalAddress(address); };
    c.IsExcludedUser = [](std::string_view user) { return engine::IsExcludedUser(user); };
    c.LoggedOnUser = [](std::string_view machine, std::string& user) {
        return engine::LoggedOnUser(machine, user);
    };
    c.Now = [] { return static_cast<uint32_t>(GetTimeNow()); };
    c.UserQueryInterval = [] { return static_cast<uint32_t>(Settings().UserQueryInterval); };
    return c;
}

NameStoreCalls& NameStoreSeam() {
    static NameStoreCalls calls = DefaultNameStoreCalls();
    return calls;
}

}  // namespace engine
