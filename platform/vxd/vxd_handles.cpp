#include "platform/vxd/vxd_handles.h"

#include <mutex>
#include <unordered_map>
#include <variant>

namespace platform::vxd {

namespace {

using Entry = std::variant<std::span<std::uint8_t>, runtime::Event*>;

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uint32_t, Entry> entries;
    std::uint32_t next = 1;

    std::uint32_t Add(Entry entry) {
        std::lock_guard hold(lock);
        if (entries.size() >= 0xFFFF) return 0;
        // Skips 0 and handles still in use after the counter wrapped.
        while (next == 0 || entries.count(next) != 0) ++next;
        const std::uint32_t handle = next++;
        entries.emplace(handle, entry);
        return handle;
    }

    void Remove(std::uint32_t handle) {
        std::lock_guard hold(lock);
        entries.erase(handle);
    }

    template <typename T>
    T Find(std::uint32_t handle, T none) {
        std::lock_guard hold(lock);
        const auto found = entries.find(handle);
        if (found == entries.end() || !std::holds_alternative<T>(found->second)) return none;
        return std::get<T>(found->second);
    }
};

HandleTable& Table() {
    // A static object, not a leaked one: the transport library that holds it can be unloaded.
    static HandleTable table;
    return table;
}

}  // namespace

std::uint32_t RegisterArea(std::span<std::uint8_t> area) { return Table().Add(area); }
void ReleaseArea(std::uint32_t handle) { Table().Remove(handle); }
std::span<std::uint8_t> FindArea(std::uint32_t handle) {
    return Table().Find<std::span<std::uint8_t>>(handle, {});
}

std::uint32_t RegisterEvent(runtime::Event& event) { return Table().Add(&event); }
void ReleaseEvent(std::uint32_t handle) { Table().Remove(handle); }
runtime::Event* FindEvent(std::uint32_t handle) { return Table().Find<runtime::Event*>(handle, nullptr); }

}  // namespace platform::vxd
