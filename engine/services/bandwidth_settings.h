#pragma once
// The bandwidth settings of vtldata.ini, section [Config], which the console shows and edits:
// WANBandwidth (default 1543000), ThresholdCritical (50) and ThresholdAttention (30), each "%u".
// The engine keeps and serves the two thresholds; no report of its own reads them.

#include "include/console/bandwidth_config.h"

namespace engine {

// The three keys, each missing one at its default.
bool ReadBandwidthConfig(console::BandwidthConfig* config);

// The three keys together; false, with the file unchanged, when it cannot be written.
bool WriteBandwidthConfig(const console::BandwidthConfig& config);

}  // namespace engine
