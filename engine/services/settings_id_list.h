#pragma once
// The id lists of vtldata.ini: [Alert] and [ReportSchedule] list their entries' ids as keys with
// empty values, in the order the file holds them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Each key converted as atol converts it, in file order.
std::vector<std::uint32_t> IdsFromKeys(const std::vector<std::string>& keys);

// The id listed after `id`, or the first one for id 0; none when `id` is the last or not listed.
std::optional<std::uint32_t> NextListedId(const std::vector<std::uint32_t>& ids, std::uint32_t id);

// "<prefix><id>" with the id in decimal: the entry's section.
std::string EntrySection(std::string_view prefix, std::uint32_t id);

}  // namespace engine
