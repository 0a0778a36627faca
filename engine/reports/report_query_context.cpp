#include "engine/reports/report_query_context.h"

#include <atomic>

#include "engine/reports/report_flags.h"
#include "platform/runtime/clock.h"

namespace engine {

ReportQueryContext::ReportQueryContext(console::ReportParams& report_params)
    : params(report_params) {
    main_query.context = this;
    baseline_query.context = this;
}

ReportNodeMap& ReportQueryContext::row_nodes() {
    return (params.Flags & report_flag::kOtherNodeRows) != 0 ? other_nodes : report_nodes;
}

int32_t ReportQueryContext::SeriesColumn(uint32_t key) const {
    const auto it = series_map.find(key);
    return it == series_map.end() ? -1 : it->second;
}

uint32_t NextQuerySerial() {
    static std::atomic<uint32_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void StartReportRun(ReportQueryContext& context) {
    // A start tick of 0 would read as "no run started": the one tick in 2^32 that is 0 is moved.
    const uint32_t tick = platform::runtime::TickCount();
    context.start_tick = tick != 0 ? tick : 0xFFFFFFFF;
    context.serial = NextQuerySerial();

    StatsQuery& query = context.main_query;
    query.size = sizeof(StatsQuery);
    query.serial = context.serial;
    query.context = &context;
    query.start = static_cast<DBTime>(context.params.Since);
    query.end = static_cast<DBTime>(context.params.Until);
    query.flags = kStatsQueryDeliverRecords;
}

}  // namespace engine
