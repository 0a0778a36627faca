#include "engine/core/db_time.h"

namespace engine {

DBTime SliceStart(DBTime t, uint32_t interval) { return t - t % interval; }

DBTime SliceDuration(DBTime t, uint32_t interval) {
    const DBTime part = t % interval;
    return part == 0 ? interval : part;
}

std::tm TimeValue::GetLocal(std::tm* out) const {
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(value_);
    if (localtime_r(&t, &local) == nullptr) local = std::tm{};
    if (out != nullptr) *out = local;
    return local;
}

void TimeValue::StepDays(int days) {
    std::tm local = GetLocal();
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t != static_cast<std::time_t>(-1)) value_ = static_cast<DBTime>(t);
}

void TimeValue::NextDay() { StepDays(1); }

void TimeValue::PrevDay() { StepDays(-1); }

}  // namespace engine
