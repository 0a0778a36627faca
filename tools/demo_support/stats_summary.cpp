#include "tools/demo_support/stats_summary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "include/records/stats_record.h"

namespace demo {
namespace {

constexpr std::uint32_t kSiteBit = 0x80000000u;
constexpr std::uint32_t kFirstGroupId = 0x7FFF0001u;

// A stored volume: the count itself, or minus the whole megabytes past 2^31 bytes.
std::uint64_t Bytes(std::int32_t stored) {
    return stored >= 0 ? static_cast<std::uint64_t>(stored) : static_cast<std::uint64_t>(-std::int64_t{stored}) << 20;
}

std::string NameOr(const std::map<std::uint32_t, std::string>& names, std::uint32_t number, const char* kind) {
    const auto found = names.find(number);
    if (found != names.end() && !found->second.empty()) return found->second;
    return std::string(kind) + " " + std::to_string(number);
}

// The address the identity tables give an EndpointID's end; none for groups and for sites known
// by name only.
std::optional<std::uint32_t> AddressOf(std::uint32_t id, const IdentityNames& names) {
    const auto find = [](const std::map<std::uint32_t, std::uint32_t>& map, std::uint32_t key) {
        const auto found = map.find(key);
        return found == map.end() ? std::optional<std::uint32_t>() : found->second;
    };
    if (id & kSiteBit) {
        const std::optional<std::uint32_t> address = find(names.site_addresses, id & ~kSiteBit);
        if (!address || *address == 0 || *address == 127) return std::nullopt;
        return address;
    }
    if (id >= kFirstGroupId) return std::nullopt;
    return find(names.machine_addresses, id & 0xFFFF);
}

// Whether each end's bytes can carry the frames counted for it.
bool FramesFit(std::uint64_t bytes1, std::uint64_t bytes2, std::uint64_t frames1, std::uint64_t frames2) {
    return bytes1 >= frames1 * kMinFrameBytes && bytes2 >= frames2 * kMinFrameBytes;
}

// Whether the record's frame counters are the other way round from its IDs.
bool FramesSwapped(const records::StatsRecord& r, const IdentityNames& names) {
    const std::optional<std::uint32_t> a1 = AddressOf(r.id1, names);
    const std::optional<std::uint32_t> a2 = AddressOf(r.id2, names);
    // The connection's first end has the smaller address; the record's first ID the smaller ID.
    if (a1 && a2 && *a1 != *a2) return *a1 > *a2;
    const std::uint64_t b1 = Bytes(r.volume1), b2 = Bytes(r.volume2);
    const std::uint64_t f1 = std::uint64_t{r.frames1} + r.error_frames1;
    const std::uint64_t f2 = std::uint64_t{r.frames2} + r.error_frames2;
    return !FramesFit(b1, b2, f1, f2) && FramesFit(b1, b2, f2, f1);
}

}  // namespace

std::optional<std::vector<ConnectionSummary>> SummarizeStatsFile(const std::string& path,
                                                                 const IdentityNames& names) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint8_t record[records::kStatsRecordSize];
    if (!in.read(reinterpret_cast<char*>(record), sizeof(record)) ||
        records::CheckStatsHeader(record, sizeof(record)) != records::StatsHeaderCheck::kGood) {
        return std::nullopt;
    }
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t>, ConnectionSummary> sums;
    while (in.read(reinterpret_cast<char*>(record), sizeof(record))) {
        const records::StatsRecord r = records::DecodeStatsRecord(record);
        if (r.type == records::StatsEvent::kType) continue;
        ConnectionSummary& s = sums[{r.id1, r.id2, r.type, r.subtype}];
        s.id1 = r.id1;
        s.id2 = r.id2;
        s.type = r.type;
        s.subtype = r.subtype;
        s.bytes1 += Bytes(r.volume1);
        s.bytes2 += Bytes(r.volume2);
        const std::uint64_t frames1 = std::uint64_t{r.frames1} + r.error_frames1;
        const std::uint64_t frames2 = std::uint64_t{r.frames2} + r.error_frames2;
        const bool swapped = FramesSwapped(r, names);
        s.frames1 += swapped ? frames2 : frames1;
        s.frames2 += swapped ? frames1 : frames2;
    }
    std::vector<ConnectionSummary> out;
    for (auto& [key, s] : sums) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](const ConnectionSummary& a, const ConnectionSummary& b) {
        return a.bytes1 + a.bytes2 > b.bytes1 + b.bytes2;
    });
    return out;
}

IdentityNames ReadIdentityNames(const std::string& path) {
    IdentityNames names;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, number, name;
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, number, '\t')) continue;
        std::getline(fields, name);
        std::uint32_t n = 0;
        try {
            n = static_cast<std::uint32_t>(std::stoul(number));
        } catch (...) {
            continue;
        }
        if (kind == "machine") names.machines[n] = name;
        if (kind == "user") names.users[n] = name;
        if (kind == "site") names.sites[n] = name;
        if (kind == "machine address" || kind == "site address") {
            // A signed column: addresses whose last byte is 128 or more read as negative.
            std::int64_t value = 0;
            try {
                value = std::stoll(name);
            } catch (...) {
                continue;
            }
            (kind == "site address" ? names.site_addresses : names.machine_addresses)[n] =
                static_cast<std::uint32_t>(value);
        }
    }
    return names;
}

std::string EndpointName(std::uint32_t id, const IdentityNames& names) {
    if (id & kSiteBit) return NameOr(names.sites, id & ~kSiteBit, "site");
    if (id >= kFirstGroupId) return "group " + std::to_string(id - kFirstGroupId + 1);
    const std::uint32_t machine = id & 0xFFFF;
    const std::uint32_t user = (id >> 16) & 0x7FFF;
    const std::string machine_name = machine != 0 ? NameOr(names.machines, machine, "machine") : "";
    if (user == 0) return machine != 0 ? machine_name : "(none)";
    const std::string user_name = NameOr(names.users, user, "user");
    return machine != 0 ? user_name + "@" + machine_name : user_name;
}

}  // namespace demo
