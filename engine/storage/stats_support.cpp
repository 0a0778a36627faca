#include "engine/core/engine_log.h"
#include "engine/core/time_now.h"
#include "engine/storage/stats_log.h"
#include "engine/storage/stats_time.h"

namespace engine {

DBTime StatsNow() { return GetTimeNow(); }

void LogStatsSystemError(int line, int code) { LogSystemError(kStatsUnit, line, code); }

}  // namespace engine
