#include "engine/services/settings_id_list.h"

#include <algorithm>

#include "engine/services/profile_numbers.h"

namespace engine {

std::vector<std::uint32_t> IdsFromKeys(const std::vector<std::string>& keys) {
    std::vector<std::uint32_t> ids;
    ids.reserve(keys.size());
    for (const std::string& key : keys) ids.push_back(static_cast<std::uint32_t>(TextToLong(key)));
    return ids;
}

std::optional<std::uint32_t> NextListedId(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    if (id == 0) {
        if (ids.empty()) return std::nullopt;
        return ids.front();
    }
    const auto at = std::find(ids.begin(), ids.end(), id);
    if (at == ids.end() || at + 1 == ids.end()) return std::nullopt;
    return *(at + 1);
}

std::string EntrySection(std::string_view prefix, std::uint32_t id) {
    return std::string(prefix) + UIntText(id);
}

}  // namespace engine
