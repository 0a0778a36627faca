#include "engine/tables/table_sizes.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

int64_t EffectiveNetSize(int32_t net_size) {
    return net_size > 0 ? net_size : kBuiltInNetSize;
}

// A size too large for any table makes its allocation fail instead of wrapping around.
int32_t Saturate(int64_t n) {
    return int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t ConnectionTableCapacity(int32_t net_size) {
    return Saturate(std::max<int64_t>(EffectiveNetSize(net_size) * 20, kMinConnectionSlots));
}

int32_t RuleMaskCacheCapacity(int32_t net_size) {
    return Saturate(EffectiveNetSize(net_size) * 10);
}

}  // namespace engine
