// The start-up load of the identity tables: every row is read once, the indexes and the per-node
// state are rebuilt from it, and a first start gets its "Local Broadcast" machine.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/engine_log.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/rules/rule_masks.h"

namespace engine {
namespace {

constexpr unsigned kFailedToOpenIDFile = 5;  // "Failed to open ID file"

// Opens the table's file and reads its rows 1 to the highest number stored into memory, handing
// each to `take_row`; from then on the file is only written. A missing row does not end the
// load: the count becomes the highest number stored, so a later creation never writes over a
// stored row. The caller holds the table's lock. False (message 5 reported) when the file cannot
// be opened; else whether any row was read, through `any_row`.
template <typename Row, typename TakeRow>
bool LoadRows(IdentityTable<Row>& table, std::unique_ptr<IDTableFile<Row>> file, bool read_only,
              bool* any_row, TakeRow&& take_row) {
    *any_row = false;
    if (file == nullptr || !file->Open(read_only)) {
        ReportError(kFailedToOpenIDFile, NotifyError);
        return false;
    }
    const uint32_t highest = file->HighestNumber();
    // Rows beyond the table's numbers could not be named by any EndpointID.
    const uint32_t last = std::min(highest, table.limit());
    table.ClearRows(last);
    table.info().Reset(last);
    table.names().Clear();
    std::vector<uint32_t> cut;
    for (uint32_t number = 1; number <= last; ++number) {
        Row row;
        if (!file->Read(number, row)) continue;
        *any_row = true;
        if (!HasTerminator(row.name)) {
            WriteLog("Database corrupt");
            row.name[sizeof row.name - 1] = '\0';
            if (!read_only) cut.push_back(number);
        }
        take_row(number, row);
        table.Put(number, row);
        table.names().Add(RowName(row.name), number);
    }
    table.set_file(std::move(file));
    // A name cut to its field is written back.
    for (const uint32_t number : cut) {
        Row row;
        if (table.Read(number, row)) table.Write(number, row);
    }
    table.set_count(highest);
    return true;
}

}  // namespace

bool IdentityTables::LoadIDTables(const std::string& database_directory, bool read_only) {
    const bool loaded = LoadRemoteTable(database_directory, read_only) &&
                        LoadMachineTable(database_directory, read_only) &&
                        LoadUserTable(database_directory, read_only);
    UpdateRuleMasks();
    return loaded;
}

PreloadCounts IdentityTables::GetPreloadCounts() const {
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    return preload_;
}

bool IdentityTables::LoadRemoteTable(const std::string& database_directory, bool read_only) {
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    preload_ = PreloadCounts{};
    addresses_.ClearKind(/*remote=*/true);
    const CategoryLookupCalls& categories = CategoryLookupSeam();
    bool any_row = false;
    return LoadRows(
        remote_, IDTableFileSeam().RemoteFile(database_directory), read_only, &any_row,
        [&](uint32_t number, const RemoteRecord& row) {
            const EndpointID id = RemoteID(number);
            const std::string_view name = RowName(row.name);
            // A site known by name only holds 127, which is no address: as when it was
            // created, it stays out of the AddressIndex and is rated by its name.
            const bool has_address =
                row.address != kNewsGroupAddress && row.address != kNameOnlyAddress;
            if (has_address) addresses_.Set(row.address, id);
            NodeInfo& info = remote_.info().At(number);
            info = NodeInfo{};
            info.category = row.address == kNewsGroupAddress
                                ? NewsGroupCategory(name)
                                : SiteCategory(RatingAddress(row.address), name);
            if (has_address && categories.IsPreloadCategory(info.category & 0xFF)) {
                ++preload_.addresses;
                if (!name.empty()) ++preload_.names;
            }
        });
}

bool IdentityTables::LoadMachineTable(const std::string& database_directory, bool read_only) {
    IdentityTable<MachineRecord>::Guard guard(machines_);
    addresses_.ClearKind(/*remote=*/false);
    macs_.Clear();
    ipx_.Clear();
    const uint32_t now = GetTimeNow();
    bool any_row = false;
    const bool opened = LoadRows(
        machines_, IDTableFileSeam().MachineFile(database_directory), read_only, &any_row,
        [&](uint32_t number, const MachineRecord& row) {
            const EndpointID id = MachineID(number, row.last_user);
            const std::string_view name = RowName(row.name);
            NodeInfo& info = machines_.info().At(number);
            info = NodeInfo{};
            info.category = SiteCategory(row.ip_address, name);
            if (row.ip_address != 0) addresses_.Set(row.ip_address, id);
            macs_.Set(ToMac(row.mac), id);
            ipx_.Set(row.ipx_network, id);
            const bool broadcast = name == kLocalBroadcastName || name == kDirectedBroadcastName;
            info.user_query_hold = broadcast ? kNeverQuery : now;
            info.last_change = now;
        });
    if (opened && !any_row && !read_only) CreateLocalBroadcast();
    return opened;
}

bool IdentityTables::LoadUserTable(const std::string& database_directory, bool read_only) {
    IdentityTable<UserRecord>::Guard guard(users_);
    bool any_row = false;
    return LoadRows(users_, IDTableFileSeam().UserFile(database_directory), read_only, &any_row,
                    [](uint32_t, const UserRecord&) {});
}

void IdentityTables::CreateLocalBroadcast() {
    constexpr uint32_t kNumber = 1;
    const EndpointID id = MachineID(kNumber);
    MachineRecord row{};
    SetRowName(row.name, kLocalBroadcastName);
    row.ip_address = 0xFFFFFFFF;
    std::memset(row.mac, 0xFF, sizeof row.mac);
    addresses_.Set(row.ip_address, id);
    macs_.Set(ToMac(row.mac), id);
    machines_.names().Add(RowName(row.name), kNumber);
    NodeInfo& info = machines_.info().At(kNumber);
    info = NodeInfo{};
    info.user_query_hold = kNeverQuery;
    info.last_change = GetTimeNow();
    machines_.Write(kNumber, row);
    machines_.set_count(std::max(machines_.count(), kNumber));
}

}  // namespace engine
