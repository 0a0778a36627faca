#include "platform/strings/string_table.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::strings {
namespace {

using Index = std::unordered_map<uint32_t, std::string_view>;

struct Registry {
    std::mutex mutex;
    std::map<std::string, Index, std::less<>> tables;
};
Registry& TheRegistry() {
    static auto* registry = new Registry;  // never destroyed: texts may be loaded during exit
    return *registry;
}

}  // namespace

void RegisterStringTable(std::string_view deliverable, std::span<const StringEntry> table) {
    Index index;
    for (const StringEntry& entry : table) index.emplace(entry.id, entry.text);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.tables.insert_or_assign(std::string(deliverable), std::move(index));
}

std::optional<std::string_view> LoadString(std::string_view deliverable, uint32_t id) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    const auto table = registry.tables.find(deliverable);
    if (table == registry.tables.end()) return std::nullopt;
    const auto entry = table->second.find(id);
    if (entry == table->second.end()) return std::nullopt;
    return entry->second;
}

}  // namespace platform::strings
