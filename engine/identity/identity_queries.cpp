// Queries of the identity tables, and what the identity exports answer. Bad IDs never fail: an
// ID that names no row reads as empty (names empty, address 0, category 0, result 0). A group ID
// names neither a machine nor a user.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/user_groups/group_membership.h"
#include "engine/categories/category_lookup_seam.h"
#include "engine/identity/identity_tables.h"
#include "engine/storage/site_rating_seam.h"

namespace engine {
namespace {

std::string DottedAddress(uint32_t address) {
    uint8_t b[4];
    std::memcpy(b, &address, sizeof b);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// The text shown for a node without a name: its dotted address and a blank, then its MAC
// address as twelve hexadecimal digits.
std::string UnnamedNodeText(uint32_t address, const uint8_t* mac) {
    std::string text;
    if (address != 0) text = DottedAddress(address) + " ";
    if (mac != nullptr && !IsZeroMac(mac)) {
        char digits[13];
        std::snprintf(digits, sizeof digits, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2],
                      mac[3], mac[4], mac[5]);
        text += digits;
    }
    return text;
}

void CopyText(const std::string& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

bool IdentityTables::ReadRemoteRow(EndpointID id, RemoteRecord& row) const {
    row = RemoteRecord{};
    if (!IsRemoteID(id)) return false;
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    const uint32_t number = RemoteNumber(id);
    return number <= remote_.count() && remote_.Read(number, row);
}

bool IdentityTables::ReadMachineRow(EndpointID id, MachineRecord& row) const {
    row = MachineRecord{};
    IdentityTable<MachineRecord>::Guard guard(machines_);
    const uint32_t number = MachineNumber(id);
    return number <= machines_.count() && machines_.Read(number, row);
}

uint32_t IdentityTables::GetIDAddress(EndpointID id) const {
    if (IsRemoteID(id)) {
        RemoteRecord row;
        return ReadRemoteRow(id, row) ? row.address : 0;
    }
    MachineRecord row;
    return ReadMachineRow(id, row) ? row.ip_address : 0;
}

MacAddress IdentityTables::GetIDMacAddress(EndpointID id) const {
    MachineRecord row;
    if (IsRemoteID(id) || !ReadMachineRow(id, row)) return MacAddress{};
    return ToMac(row.mac);
}

uint32_t IdentityTables::GetRemoteIDCount() const {
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    return remote_.count();
}

bool IdentityTables::ReadRemoteSite(uint32_t number, RemoteRecord* row, uint32_t* category) const {
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    *category = 0;
    if (number > remote_.count() || !remote_.Read(number, *row)) return false;
    *category = remote_.info().Get(number).category;
    return true;
}

uint32_t IdentityTables::GetMachineIDCount() const {
    IdentityTable<MachineRecord>::Guard guard(machines_);
    return machines_.count();
}

EndpointID IdentityTables::GetMachineUserID(uint32_t machine) const {
    IdentityTable<MachineRecord>::Guard guard(machines_);
    if (machine == 0 || machine > machines_.count()) return kNoNode;
    MachineRecord row;
    machines_.Read(machine, row);
    return MachineID(machine, row.last_user);
}

size_t IdentityTables::ComplementMachineList(const EndpointID* list, size_t count,
                                             EndpointID* out, size_t size) const {
    std::vector<uint32_t> named;
    for (size_t i = 0; i < count; ++i)
        if (MachineNumber(list[i]) != 0) named.push_back(MachineNumber(list[i]));
    std::sort(named.begin(), named.end());

    size_t produced = 0;
    auto produce = [&](EndpointID id) {
        if (out != nullptr && produced < size) out[produced] = id;
        ++produced;
    };
    {
        IdentityTable<MachineRecord>::Guard guard(machines_);
        for (uint32_t number = 1; number <= machines_.count(); ++number) {
            if (std::binary_search(named.begin(), named.end(), number)) continue;
            MachineRecord row;
            machines_.Read(number, row);
            produce(MachineID(number, row.last_user));
        }
    }
    for (size_t i = 0; i < count; ++i)
        if (IsGroupID(list[i])) produce(list[i]);
    return produced;
}

void IdentityTables::SetLastTraceTime(EndpointID id, uint32_t time) {
    if (IsRemoteID(id)) {
        IdentityTable<RemoteRecord>::Guard guard(remote_);
        const uint32_t number = RemoteNumber(id);
        if (number != 0 && number <= remote_.count()) remote_.info().At(number).last_trace = time;
        return;
    }
    IdentityTable<MachineRecord>::Guard guard(machines_);
    const uint32_t number = MachineNumber(id);
    if (number != 0 && number <= machines_.count()) machines_.info().At(number).last_trace = time;
}

uint32_t IdentityTables::GetIDCategory(EndpointID id) const {
    if (!IsRemoteID(id)) return 0;
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    const uint32_t number = RemoteNumber(id);
    if (number == 0 || number > remote_.count()) return 0;
    return remote_.info().Get(number).category;
}

int32_t IdentityTables::SetIDCategory(EndpointID id, uint32_t category) {
    RemoteRecord row;
    if (!ReadRemoteRow(id, row)) return 0;
    const uint32_t resolved = CategoryLookupSeam().ResolveCategory(category);
    std::string text(RowName(row.name));
    if (!text.empty()) {
        if (text.back() == '.') text.pop_back();
    } else {
        text = DottedAddress(row.address);
    }
    SiteRatingSeam().StoreUserRating(text, resolved);
    {
        IdentityTable<RemoteRecord>::Guard guard(remote_);
        NodeInfo& info = remote_.info().At(RemoteNumber(id));
        info.category = (info.category & ~0xFFu) | (resolved & 0xFF);
    }
    RefreshRuleMask(id);
    return 1;
}

bool IdentityTables::HasMachineName(EndpointID id) const {
    if (IsRemoteID(id)) {
        RemoteRecord row;
        return ReadRemoteRow(id, row) && !RowName(row.name).empty();
    }
    MachineRecord row;
    return ReadMachineRow(id, row) && !RowName(row.name).empty();
}

bool IdentityTables::GetIDNames(EndpointID id, char* user, int32_t user_size, char* machine,
                                int32_t machine_size) const {
    if ((user_size != 0 && user == nullptr) || (machine_size != 0 && machine == nullptr))
        return false;
    std::string user_text;
    std::string machine_text;
    if (IsRemoteID(id)) {
        RemoteRecord row;
        if (!ReadRemoteRow(id, row)) return false;
        machine_text = RowName(row.name);
        if (machine_text.empty()) machine_text = UnnamedNodeText(row.address, nullptr);
    } else {
        if (UserNumber(id) != 0) {
            IdentityTable<UserRecord>::Guard guard(users_);
            UserRecord row;
            if (UserNumber(id) <= users_.count() && users_.Read(UserNumber(id), row))
                user_text = RowName(row.name);
        }
        MachineRecord row;
        if (MachineNumber(id) != 0 && ReadMachineRow(id, row)) {
            machine_text = RowName(row.name);
            if (machine_text.empty()) machine_text = UnnamedNodeText(row.ip_address, row.mac);
        }
    }
    CopyText(user_text, user, user_size);
    CopyText(machine_text, machine, machine_size);
    return true;
}

bool IdentityTables::IsNewsGroupID(EndpointID id) const {
    RemoteRecord row;
    return ReadRemoteRow(id, row) && row.address == kNewsGroupAddress;
}

int32_t IdentityTables::GetLocalNodeList(EndpointID* buffer, int32_t size, bool skip_filtered,
                                         uint32_t time) const {
    // A negative size or no buffer only counts.
    const int32_t room = (buffer != nullptr && size > 0) ? size : 0;
    IdentityTable<MachineRecord>::Guard guard(machines_);
    int32_t count = 0;
    for (uint32_t number = 1; number <= machines_.count(); ++number) {
        if (machines_.info().Get(number).last_change <= time) continue;
        if (skip_filtered &&
            user_groups::FindUserGroup(MachineID(number)) == kNodeFilterGroup) {
            continue;
        }
        if (count < room) {
            MachineRecord row;
            machines_.Read(number, row);
            buffer[count] = MachineID(number, row.last_user);
        }
        ++count;
    }
    return count;
}

bool IdentityTables::GetIPAddress(EndpointID id, uint32_t* address) const {
    if (address == nullptr) return false;
    const uint32_t found = GetIDAddress(id);
    if (found == 0) return false;
    *address = found;
    return true;
}

}  // namespace engine
