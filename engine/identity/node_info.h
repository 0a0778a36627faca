#pragma once
// NodeInfo: what the engine keeps in memory per remote site and per machine besides its row, in
// arrays indexed by number (entry 0 unused). The arrays move when they grow, so every access
// holds the lock of the table they belong to.

#include <cstdint>
#include <vector>

namespace engine {

#pragma pack(push, 1)
struct NodeInfo {
    // Machines: kLearnedWithoutName; the high nibble is handed to and cleared by the user-query
    // scheduler.
    uint8_t flags;
    uint32_t category;         // low byte: category number
    uint32_t user_query_hold;  // machines: DBTime before which the user is not asked again
    uint32_t last_change;      // machines: DBTime of the last load, creation or change
    uint32_t last_trace;       // DBTime of the last route trace queued for the node
};
#pragma pack(pop)
static_assert(sizeof(NodeInfo) == 17, "NodeInfo is a packed 17-byte record");

inline constexpr uint8_t kLearnedWithoutName = 0x10;
inline constexpr uint8_t kSchedulerFlags = 0xF0;
// A user-query hold that never passes: broadcast nodes have no user to ask.
inline constexpr uint32_t kNeverQuery = 0xFFFFFFFF;

class NodeInfoArray {
  public:
    // Empties the array and makes room for numbers up to `highest`.
    void Reset(uint32_t highest) {
        entries_.clear();
        entries_.reserve(static_cast<size_t>(highest) + 1);
    }

    // The entry of a number, the array grown (with zeroed entries) to hold it.
    NodeInfo& At(uint32_t number) {
        if (number >= entries_.size()) entries_.resize(static_cast<size_t>(number) + 1, NodeInfo{});
        return entries_[number];
    }

    // A copy of the entry of a number; zeroed for a number the array does not hold.
    NodeInfo Get(uint32_t number) const {
        return number < entries_.size() ? entries_[number] : NodeInfo{};
    }

  private:
    std::vector<NodeInfo> entries_;
};

}  // namespace engine
