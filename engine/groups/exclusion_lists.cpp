#include "engine/groups/exclusion_lists.h"

#include <algorithm>

#include "common/user_groups/address_order.h"
#include "common/user_groups/engine_settings_file.h"
#include "engine/core/engine_log.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr size_t kMaxPlaces = 10;
constexpr size_t kMaxExcludeChars = 254;
constexpr size_t kMaxExcludeUserChars = 159;
constexpr size_t kMaxUserNames = 10;
constexpr size_t kMaxUserChars = 15;

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A dotted IPv4 address of four decimal octets.
bool ParseDottedAddress(std::string_view text, uint32_t& stored) {
    text = TrimBlanks(text);
    uint32_t octets[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
        const size_t start = pos;
        uint32_t value = 0;
        while (pos < text.size() && pos - start < 3 && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + static_cast<uint32_t>(text[pos++] - '0');
        }
        if (pos == start || value > 255) return false;
        octets[i] = value;
    }
    if (pos != text.size()) return false;
    stored = user_groups::StoredAddress(
        static_cast<uint8_t>(octets[0]), static_cast<uint8_t>(octets[1]),
        static_cast<uint8_t>(octets[2]), static_cast<uint8_t>(octets[3]));
    return true;
}

ExcludeAddressList Failed(ExcludeAddressList::Status status) {
    return {status, {}};
}

}  // namespace

ExcludeAddressList ParseExcludeAddresses(std::string_view text) {
    std::vector<ExcludePlace> places(kMaxPlaces);
    std::bitset<kMaxPlaces> marked;
    size_t filled = 0;
    size_t entry_start = 0;
    for (size_t i = 0; i < text.size() && filled < kMaxPlaces; ++i) {
        const char c = text[i];
        if (c != ';' && c != '-' && c != ':') continue;
        if (c != ';') {
            if (marked[filled] || filled + 2 > kMaxPlaces) {
                return Failed(ExcludeAddressList::Status::kBadFormat);
            }
            const bool range = c == '-';
            places[filled].kind = range ? ExcludeKind::kRangeLow : ExcludeKind::kColonFirst;
            places[filled + 1].kind = range ? ExcludeKind::kRangeHigh : ExcludeKind::kColonSecond;
            marked[filled] = marked[filled + 1] = true;
        }
        if (!ParseDottedAddress(text.substr(entry_start, i - entry_start),
                                places[filled].address)) {
            return Failed(ExcludeAddressList::Status::kBadEntry);
        }
        ++filled;
        entry_start = i + 1;
    }
    places.resize(filled);
    return {ExcludeAddressList::Status::kGood, std::move(places)};
}

std::vector<std::string> ParseExcludeUsers(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size() && names.size() < kMaxUserNames) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string_view name = text.substr(start, end - start);
        if (!name.empty()) names.emplace_back(name.substr(0, kMaxUserChars));
        start = end + 1;
    }
    return names;
}

bool MatchesExcludePlaces(const std::vector<ExcludePlace>& places, uint32_t address) {
    for (size_t i = 0; i < places.size(); ++i) {
        switch (places[i].kind) {
            case ExcludeKind::kAddress:
                if (places[i].address == address) return true;
                break;
            case ExcludeKind::kRangeLow:
                // A pair whose high end was never given (the text ended) excludes nothing.
                if (i + 1 < places.size() &&
                    user_groups::AddressInRange(places[i].address, places[i + 1].address, address)) {
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

ExclusionLists::ExclusionLists(std::string settings_file, LogLine log)
    : settings_file_(std::move(settings_file)), log_(std::move(log)) {}

void ExclusionLists::LoadAddresses() {
    std::string text = platform::profile::Profile(settings_file_).GetString("VTLDATA", "Exclude");
    if (text.size() > kMaxExcludeChars) text.resize(kMaxExcludeChars);
    ExcludeAddressList list = ParseExcludeAddresses(text);
    switch (list.status) {
        case ExcludeAddressList::Status::kGood:
            places_ = std::move(list.places);
            break;
        case ExcludeAddressList::Status::kBadFormat:
            log_(kExcludeBadFormat);
            break;
        case ExcludeAddressList::Status::kBadEntry:
            log_(kExcludeBadEntry);
            break;
    }
}

void ExclusionLists::LoadUsers() {
    std::string text =
        platform::profile::Profile(settings_file_).GetString("VTLDATA", "Exclude User");
    if (text.size() > kMaxExcludeUserChars) text.resize(kMaxExcludeUserChars);
    users_ = ParseExcludeUsers(text);
}

bool ExclusionLists::IsExcludedAddress(uint32_t address) {
    std::call_once(addresses_once_, [this] { LoadAddresses(); });
    return MatchesExcludePlaces(places_, address);
}

bool ExclusionLists::IsExcludedUser(std::string_view name) {
    std::call_once(users_once_, [this] { LoadUsers(); });
    return std::any_of(users_.begin(), users_.end(), [&](const std::string& user) {
        return platform::fs::EqualsIgnoreCase(user, name);
    });
}

ExclusionLists& EngineExclusionLists() {
    static ExclusionLists lists(user_groups::kEngineSettingsFile,
                                [](std::string_view line) { WriteLog(line); });
    return lists;
}

bool IsExcludedAddress(uint32_t address) {
    return EngineExclusionLists().IsExcludedAddress(address);
}

bool IsExcludedUser(std::string_view name) {
    return EngineExclusionLists().IsExcludedUser(name);
}

}  // namespace engine
