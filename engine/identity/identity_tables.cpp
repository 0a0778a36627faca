#include "engine/identity/identity_tables.h"

#include <memory>

#include "engine/core/engine_log.h"
#include "engine/identity/engine_tables_seam.h"
#include "engine/storage/site_rating_seam.h"
#include "engine/tables/engine_events.h"

namespace engine {
namespace {

std::unique_ptr<IdentityTables>& EngineIdentities() {
    static std::unique_ptr<IdentityTables> tables = std::make_unique<IdentityTables>();
    return tables;
}

}  // namespace

IdentityTables::IdentityTables()
    : remote_(kMaxRemoteNumber, "RemoteID table full: new remote sites are not recorded",
              &write_queue_),
      machines_(kMaxMachineNumber, "MachineID table full: new machines are not recorded",
                &write_queue_),
      users_(kMaxUserNumber, "UserID table full: new users are not recorded", &write_queue_) {}

IdentityTables& Identities() { return *EngineIdentities(); }

void ResetIdentities() { EngineIdentities() = std::make_unique<IdentityTables>(); }

void IdentityTables::RefreshRuleMask(EndpointID id) { EngineTableSeam().RefreshRuleMask(id); }

void IdentityTables::AfterLocks::Run() {
    for (EndpointID id : refresh_) RefreshRuleMask(id);
    refresh_.clear();
}

void IdentityTables::AddNewNodeEvent(EndpointID id) const {
    // The entry is keyed by the ID alone: the engine learns its own hardware address only once
    // the decoder has seen it, and the key must not change with that.
    static constexpr uint8_t kNoHardwareAddress[6] = {};
    ConnectionTable* table = EngineTableSeam().EngineConnectionTable();
    if (table != nullptr) CountNewNode(*table, kNoHardwareAddress, id);
}

uint32_t IdentityTables::SiteCategory(uint32_t address, std::string_view name) const {
    uint32_t category = 0;
    if (!SiteRatingSeam().LookupSiteCategory(address, &category, name)) category = 0;
    return category;
}

uint32_t IdentityTables::NewsGroupCategory(std::string_view name) const {
    uint32_t category = 0;
    if (!SiteRatingSeam().LookupNameCategory(&category, name)) category = 0;
    return category;
}

bool IdentityTables::FindIDByName(IdTable table, std::string_view name, uint32_t* number) const {
    uint32_t found = 0;
    switch (table) {
        case IdTable::kRemote: {
            IdentityTable<RemoteRecord>::Guard guard(remote_);
            found = remote_.FindByName(name);
            break;
        }
        case IdTable::kMachine: {
            IdentityTable<MachineRecord>::Guard guard(machines_);
            found = machines_.FindByName(name);
            break;
        }
        case IdTable::kUser: {
            IdentityTable<UserRecord>::Guard guard(users_);
            found = users_.FindByName(name);
            break;
        }
    }
    if (found == 0) return false;
    if (number != nullptr) *number = found;
    return true;
}

}  // namespace engine
