#include "common/user_groups/user_group_keys.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace user_groups {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal number at `pos`; false when no digit stands there. `pos` moves past it.
bool ReadHex(std::string_view text, size_t& pos, uint32_t& value) {
    const size_t start = pos;
    uint64_t v = 0;
    for (int d; pos < text.size() && (d = HexDigit(text[pos])) >= 0; ++pos) {
        v = std::min<uint64_t>(v * 16 + static_cast<uint64_t>(d), 0xFFFFFFFFu);
    }
    value = static_cast<uint32_t>(v);
    return pos != start;
}

}  // namespace

std::string UserGroupSection(uint32_t id) {
    return "UserGroup" + UserGroupKey(id);
}

std::string UserGroupKey(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

std::string MemberKeyName(size_t k) {
    return k == 0 ? std::string("Users") : "Users" + std::to_string(k);
}

uint32_t HexNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    uint32_t value = 0;
    ReadHex(text, pos, value);
    return value;
}

std::vector<uint32_t> GroupIdsFromKeys(const std::vector<std::string>& keys) {
    std::vector<uint32_t> ids;
    for (const std::string& key : keys) {
        if (const uint32_t id = HexNumber(key); id != 0) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

uint32_t NewUserGroupId(const std::vector<uint32_t>& ids) {
    if (ids.empty()) return kFirstUserGroup;
    const uint32_t highest = ids.back();
    if (highest < NodeFilterGroup - 1) return highest + 1;
    // Ids outside the group range (a damaged file) are stepped over, and a gap is only taken
    // below the node-filter group.
    uint32_t previous = kFirstUserGroup - 1;
    for (const uint32_t id : ids) {
        if (id <= previous) continue;
        if (id != previous + 1) return previous + 1 < NodeFilterGroup ? previous + 1 : 0;
        previous = id;
    }
    return 0;
}

void ParseMemberKey(std::string_view text, std::vector<uint32_t>& out) {
    size_t pos = 0;
    uint32_t value = 0;
    while (pos < text.size() && ReadHex(text, pos, value)) {
        out.push_back(value);
        ++pos;  // the separator
    }
}

std::vector<std::pair<std::string, std::string>> FormatMemberKeys(std::span<const uint32_t> list) {
    std::vector<std::pair<std::string, std::string>> keys;
    const size_t key_count = list.empty() ? 1 : (list.size() - 1) / kMembersPerKey + 1;
    for (size_t k = 0; k < key_count; ++k) {
        std::string value;
        const size_t end = std::min(list.size(), (k + 1) * kMembersPerKey);
        for (size_t i = k * kMembersPerKey; i < end; ++i) {
            if (list[i] != 0) value += UserGroupKey(list[i]) + ",";
        }
        keys.emplace_back(MemberKeyName(k), std::move(value));
    }
    return keys;
}

bool ReduceMachineMembers(std::vector<uint32_t>& list) {
    bool unchanged = true;
    std::unordered_set<uint32_t> seen;
    for (uint32_t& member : list) {
        member &= 0xFFFF;
        if (member == 0) continue;
        if (!seen.insert(member).second) {
            member = 0;
            unchanged = false;
        }
    }
    return unchanged;
}

}  // namespace user_groups
