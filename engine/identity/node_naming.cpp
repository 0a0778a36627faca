// Merging names learned by name discovery into the identity tables: which machine a name belongs
// to, which source of a name wins, when a machine's user changes, and whose user is asked next.

#include <algorithm>
#include <cstring>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/decode/decoder_state.h"
#include "engine/identity/identity_tables.h"
#include "engine/netmap/route_trace_seam.h"

namespace engine {
namespace {

void LogTableFull(const char* text) { WriteLog(text); }

bool HasDot(std::string_view name) { return name.find('.') != std::string_view::npos; }

// Whether a name learned at `level` belongs to the machine whose row holds `row`. With
// `take_given` set the given name, the dotted form of the stored one, replaces it.
bool NameFitsRow(std::string_view given, int level, const MachineRecord& row, bool* take_given) {
    *take_given = false;
    const std::string_view stored = RowName(row.name);
    if (given.empty() || stored.empty() || MachineLevel(row.source) > level ||
        SameName(given, stored))
        return true;
    // A host name and its fully qualified form: pc7 and pc7.corp.example are one machine.
    if (HasDot(given) == HasDot(stored)) return false;
    const std::string_view dotted = HasDot(given) ? given : stored;
    const std::string_view plain = HasDot(given) ? stored : given;
    if (!EqualsIgnoringCase(dotted.substr(0, dotted.find('.')), plain)) return false;
    *take_given = HasDot(given);
    return true;
}

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

uint32_t IdentityTables::FindUser(std::string_view name) {
    IdentityTable<UserRecord>::Guard guard(users_);
    uint32_t number = users_.FindByName(name);
    if (number != 0) return number;
    number = users_.TakeNumber(LogTableFull);
    if (number == 0) return 0;
    UserRecord row{};
    SetRowName(row.name, name);
    users_.Write(number, row);
    users_.names().Add(RowName(row.name), number);
    AddNewNodeEvent(UserOnlyID(number));
    return number;
}

EndpointID IdentityTables::SetNodeNames(uint32_t address, const uint8_t* mac_bytes,
                                        std::string_view user, std::string_view machine,
                                        uint32_t hold, int machine_level, int user_level,
                                        bool create) {
    const EngineSettings& settings = Settings();
    const MacAddress mac = ToMac(mac_bytes);
    user = CutName(user, kUserNameField - 1);
    machine = CutName(machine, kNodeNameField - 1);
    if (user_level == user_level::kNetBios && !settings.NameDiscoveryNetBIOSUser) user = {};
    if (machine_level == machine_level::kNetBios && !settings.NameDiscoveryNetBIOSMachine)
        machine = {};
    // A level stands for a name: a source that gave none claims nothing.
    if (user.empty()) user_level = user_level::kNone;
    if (machine.empty()) machine_level = machine_level::kNone;

    // The user first, under the user table's lock alone.
    const uint32_t user_number = user.empty() ? 0 : FindUser(user);

    AfterLocks after;
    const EndpointID id = [&]() -> EndpointID {
        IdentityTable<MachineRecord>::Guard guard(machines_);
        bool changed = false;
        MachineRecord row{};
        uint32_t number = 0;
        EndpointID found = kNoNode;
        bool take_given = false;
        if (!machine.empty()) number = machines_.FindByName(machine);
        if (number != 0) {
            machines_.Read(number, row);
            found = MachineID(number, row.last_user);
        } else {
            const EndpointID known = LookupNode(address, mac, false, after);
            if (MachineNumber(known) != 0) {
                machines_.Read(MachineNumber(known), row);
                // Any other difference of names: another machine now holds the address.
                if (NameFitsRow(machine, machine_level, row, &take_given)) {
                    number = MachineNumber(known);
                    found = known;
                }
            }
        }

        if (number == 0) {
            if (!create) return kNoNode;
            number = machines_.TakeNumber(LogTableFull);
            if (number == 0) return kNoNode;
            row = MachineRecord{};
            machines_.info().At(number) = NodeInfo{};
            AddNewNodeEvent(MachineID(number));
            const NetworkMapSwitches map = RouteTraceSeam().Switches();
            if (map.enable && map.map_locals)
                RouteTraceSeam().QueueRouteTrace(MachineID(number), address, mac.data());
            changed = true;
        }
        if (take_given) {
            SetRowName(row.name, machine);
            machines_.names().Add(RowName(row.name), number);
            changed = true;
        }

        const int stored_user_level = UserLevel(row.source);
        if (stored_user_level <= user_level && user_number != 0 && user_number != row.last_user) {
            row.last_user = user_number;
            changed = true;
        }
        const EndpointID id = MachineID(number, row.last_user);

        if (!IsZeroMac(mac) && ToMac(row.mac) != mac) {
            std::copy(mac.begin(), mac.end(), row.mac);
            changed = true;
        }
        if (address != 0 && row.ip_address != address) {
            row.ip_address = address;
            changed = true;
        }

        NodeInfo& info = machines_.info().At(number);
        const int stored_machine_level = MachineLevel(row.source);
        if (stored_machine_level <= machine_level && RowName(row.name).empty() && !machine.empty()) {
            SetRowName(row.name, machine);
            machines_.names().Add(RowName(row.name), number);
            info.category = SiteCategory(row.ip_address, RowName(row.name));
            changed = true;
        }

        if (machine.empty()) info.flags |= kLearnedWithoutName;
        if (hold != 0 && hold > info.user_query_hold) info.user_query_hold = hold;

        const int16_t source = SourceByte(std::max(stored_user_level, user_level),
                                          std::max(stored_machine_level, machine_level));
        if (source != row.source) {
            row.source = source;
            changed = true;
        }

        if (changed || id != found) {
            if (!IsZeroMac(mac)) macs_.Set(mac, id);
            if (address != 0) addresses_.Set(address, id);
        }
        if (changed) {
            info.last_change = GetTimeNow();
            machines_.Write(number, row);
        }
        if (changed || id != found) after.Refresh(id);
        return id;
    }();
    after.Run();
    return id;
}

EndpointID IdentityTables::SetSiteName(uint32_t address, std::string_view name) {
    name = CutName(name, kNodeNameField - 1);
    if (name.empty()) return kNoNode;
    EndpointID id = kNoNode;
    bool changed = false;
    {
        IdentityTable<RemoteRecord>::Guard guard(remote_);
        RemoteRecord row{};
        uint32_t number = remote_.FindByName(name);
        if (number != 0) {
            remote_.Read(number, row);
        } else {
            const EndpointID known = address != 0 ? addresses_.Get(address) : kNoNode;
            if (IsRemoteID(known) && remote_.Read(RemoteNumber(known), row) &&
                RowName(row.name).empty())
                number = RemoteNumber(known);
        }
        if (number == 0) {
            // No site for the address, or one of another name: one address under two host
            // names makes two sites, and the AddressIndex follows the latest.
            number = remote_.TakeNumber(LogTableFull);
            if (number == 0) return kNoNode;
            row = RemoteRecord{};
            remote_.info().At(number) = NodeInfo{};
            AddNewNodeEvent(RemoteID(number));
            const NetworkMapSwitches map = RouteTraceSeam().Switches();
            if (map.enable && map.map_sites) {
                const HardwareAddress router = SharedDecoderState().GatewayHardwareAddress();
                RouteTraceSeam().QueueRouteTrace(RemoteID(number), address, router.data());
            }
            changed = true;
        }
        id = RemoteID(number);
        if (RowName(row.name).empty()) {
            SetRowName(row.name, name);
            remote_.names().Add(RowName(row.name), number);
            remote_.info().At(number).category = SiteCategory(address, name);
            changed = true;
        }
        if (address != 0 && row.address != address) {
            row.address = address;
            addresses_.Set(address, id);
            changed = true;
        }
        if (changed) remote_.Write(number, row);
    }
    if (changed) RefreshRuleMask(id);
    return id;
}

EndpointID IdentityTables::SetServerName(const uint8_t* source_mac, uint32_t network,
                                         const uint8_t* node, std::string_view name,
                                         bool directly_attached) {
    static constexpr MacAddress kInternalNetworkNode = {0, 0, 0, 0, 0, 1};
    name = CutName(name, kNodeNameField - 1);
    const MacAddress node_mac = ToMac(node);
    MacAddress server_mac = ToMac(source_mac);
    EndpointID id = kNoNode;
    bool changed = false;
    {
        IdentityTable<MachineRecord>::Guard guard(machines_);
        uint32_t number = 0;
        if (node_mac == kInternalNetworkNode) {
            number = MachineNumber(ipx_.Get(network));
            if (number == 0 && directly_attached) number = MachineNumber(macs_.Get(server_mac));
        } else {
            // Any other node is the server's own MAC address.
            server_mac = node_mac;
            directly_attached = true;
            number = MachineNumber(macs_.Get(server_mac));
        }
        MachineRecord row{};
        if (number != 0) {
            machines_.Read(number, row);
            const std::string_view stored = RowName(row.name);
            if (!stored.empty() && MachineLevel(row.source) <= machine_level::kIpxServer &&
                !SameName(stored, name))
                number = 0;
        }
        if (number == 0 && !name.empty()) {
            number = machines_.FindByName(name);
            if (number != 0) machines_.Read(number, row);
        }
        if (number == 0) {
            number = machines_.TakeNumber(LogTableFull);
            if (number == 0) return kNoNode;
            row = MachineRecord{};
            machines_.info().At(number) = NodeInfo{};
            AddNewNodeEvent(MachineID(number));
            changed = true;
        }
        id = MachineID(number, row.last_user);

        if (directly_attached && !IsZeroMac(server_mac) && ToMac(row.mac) != server_mac) {
            std::copy(server_mac.begin(), server_mac.end(), row.mac);
            macs_.Set(server_mac, id);
            changed = true;
        }
        if (network != 0 && network != row.ipx_network) {
            row.ipx_network = network;
            ipx_.Set(network, id);
            changed = true;
        }
        int level = MachineLevel(row.source);
        if (level < machine_level::kAppleTalk) {
            level = machine_level::kIpxServer;
            if (RowName(row.name).empty() && !name.empty()) {
                SetRowName(row.name, name);
                machines_.names().Add(RowName(row.name), number);
                changed = true;
            }
        }
        const int16_t source = SourceByte(UserLevel(row.source), level);
        if (source != row.source) {
            row.source = source;
            changed = true;
        }
        if (changed) {
            machines_.info().At(number).last_change = GetTimeNow();
            machines_.Write(number, row);
        }
    }
    if (changed) RefreshRuleMask(id);
    return id;
}

bool IdentityTables::NextMachineToQuery(uint32_t* address, MacAddress* mac, uint8_t* flags) {
    IdentityTable<MachineRecord>::Guard guard(machines_);
    const uint32_t count = machines_.count();
    if (count < 2) return false;
    if (query_cursor_ < 2 || query_cursor_ > count) query_cursor_ = 2;
    // One round over machines 2 to the count, the one at the cursor last, so that a machine
    // left at the cursor is not passed over for good once it is due again.
    for (uint32_t step = 0; step + 1 < count; ++step) {
        query_cursor_ = query_cursor_ >= count ? 2 : query_cursor_ + 1;
        NodeInfo& info = machines_.info().At(query_cursor_);
        if (info.user_query_hold != 0) continue;
        MachineRecord row;
        machines_.Read(query_cursor_, row);
        const uint8_t scheduler_flags = info.flags & kSchedulerFlags;
        if (address != nullptr) *address = row.ip_address;
        if (mac != nullptr) *mac = ToMac(row.mac);
        if (flags != nullptr) *flags = scheduler_flags;
        const uint32_t interval = static_cast<uint32_t>(Settings().UserQueryInterval);
        info.user_query_hold = GetTimeNow() + (scheduler_flags != 0 ? 2 * interval : interval);
        info.flags &= static_cast<uint8_t>(~kSchedulerFlags);
        return true;
    }
    return false;
}

int32_t IdentityTables::SetMachineName(EndpointID id, const char* name) {
    if (name == nullptr) return 0;
    const std::string_view given(name, strnlen(name, kNodeNameField - 1));
    std::string_view prefix = given;
    if (!prefix.empty() && prefix.back() == '.') prefix.remove_suffix(1);

    if (IsRemoteID(id)) {
        {
            IdentityTable<RemoteRecord>::Guard guard(remote_);
            const uint32_t number = RemoteNumber(id);
            RemoteRecord row;
            if (number > remote_.count() || !remote_.Read(number, row)) return 0;
            // A name the row already begins with changes nothing: so does an empty one.
            if (BeginsWithIgnoringCase(RowName(row.name), prefix)) return 1;
            SetRowName(row.name, given);
            remote_.names().Add(RowName(row.name), number);
            remote_.Write(number, row);
            remote_.info().At(number).category = SiteCategory(RatingAddress(row.address), given);
        }
        RefreshRuleMask(id);
        return 1;
    }

    IdentityTable<MachineRecord>::Guard guard(machines_);
    const uint32_t number = MachineNumber(id);
    MachineRecord row;
    if (number > machines_.count() || !machines_.Read(number, row)) return 0;
    if (BeginsWithIgnoringCase(RowName(row.name), prefix)) return 1;
    SetRowName(row.name, given);
    machines_.names().Add(RowName(row.name), number);
    row.source = SourceByte(UserLevel(row.source), machine_level::kByHand);
    machines_.info().At(number).last_change = GetTimeNow();
    machines_.Write(number, row);
    return 1;
}

}  // namespace engine
