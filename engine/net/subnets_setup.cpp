#include "engine/net/subnets_setup.h"

#include <vector>

#include "engine/core/engine_state.h"
#include "engine/net/subnet_detection.h"
#include "engine/net/subnet_table.h"
#include "include/vtldata/subnets_text.h"

namespace engine {
namespace {

constexpr size_t kMaxSubnets = 200;

}  // namespace

bool SetSubnets(const Subnet* entries, size_t n) {
    if (!LocalSubnets().Set(entries, n)) return false;
    OpenStartupGate();
    return true;
}

SubnetsResult SetSubnetsFromValue(bool value_present, const std::string& text) {
    std::vector<Subnet> entries;
    if (value_present) entries = vtldata::ParseSubnetsText(text);
    if (entries.empty()) entries.push_back(Subnet{0, 0, vtldata::kDetectSubnetsFlag});

    if (entries.front().flag == vtldata::kDetectSubnetsFlag) {
        const size_t room = kMaxSubnets - entries.size();
        std::vector<Subnet> detected(room);
        const int found = LookupSubnets(detected.data(), static_cast<int>(room));
        if (found <= 0) return SubnetsResult::kNoneFound;
        std::vector<Subnet> table(entries.begin() + 1, entries.end());
        table.insert(table.end(), detected.begin(), detected.begin() + found);
        return SetSubnets(table.data(), table.size()) ? SubnetsResult::kSet
                                                      : SubnetsResult::kNotAllocated;
    }
    return SetSubnets(entries.data(), entries.size()) ? SubnetsResult::kSet
                                                      : SubnetsResult::kNotAllocated;
}

}  // namespace engine
