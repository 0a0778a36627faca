#include "engine/storage/stats_log.h"
#include "engine/storage/stats_time.h"
#include "platform/log/module_log.h"
#include "platform/runtime/clock.h"

namespace engine {

DBTime StatsNow() { return static_cast<DBTime>(platform::runtime::SystemTimeAsUnixSeconds()); }

void LogStatsSystemError(int line, int code) {
    platform::log::ModuleLogSystemError(kStatsUnit, line, code);
}

}  // namespace engine
