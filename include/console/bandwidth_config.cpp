#include "include/console/bandwidth_config.h"

#include "include/console/record_fields.h"

namespace console {
namespace {

constexpr std::size_t kWANBandwidth = 0;
constexpr std::size_t kThresholdCritical = 4;
constexpr std::size_t kThresholdAttention = 8;

static_assert(kThresholdAttention + 4 == kBandwidthConfigSize);

}  // namespace

BandwidthConfigBytes EncodeBandwidthConfig(const BandwidthConfig& c) {
    BandwidthConfigBytes bytes{};
    StoreU32(bytes.data() + kWANBandwidth, c.WANBandwidth);
    StoreU32(bytes.data() + kThresholdCritical, c.ThresholdCritical);
    StoreU32(bytes.data() + kThresholdAttention, c.ThresholdAttention);
    return bytes;
}

bool DecodeBandwidthConfig(std::span<const std::uint8_t> bytes, BandwidthConfig* c) {
    if (bytes.size() < kBandwidthConfigSize) return false;
    c->WANBandwidth = LoadU32(bytes.data() + kWANBandwidth);
    c->ThresholdCritical = LoadU32(bytes.data() + kThresholdCritical);
    c->ThresholdAttention = LoadU32(bytes.data() + kThresholdAttention);
    return true;
}

}  // namespace console
