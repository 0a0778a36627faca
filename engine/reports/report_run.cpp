#include "engine/reports/report_run.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

#include "engine/categories/category_table.h"
#include "engine/core/db_time.h"
#include "engine/identity/identity_tables.h"
#include "engine/reports/report_aggregate.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/stats_filter.h"
#include "engine/services/console_connection.h"
#include "engine/storage/engine_database.h"

namespace engine {
namespace {

// The report kinds RunReport and BuildReport tell apart.
namespace kind {
constexpr uint32_t kTrafficByNode = 1;
constexpr uint32_t kTrafficBySeries = 2;
constexpr uint32_t kNodeTable = 3;
constexpr uint32_t kByDay = 4;
constexpr uint32_t kByHour = 5;
constexpr uint32_t kTimeline = 6;
constexpr uint32_t kAccess = 7;
constexpr uint32_t kEvents = 8;
constexpr uint32_t kBySlice = 9;
constexpr uint32_t kNetworkMap = 10;
constexpr uint32_t kMail = 11;
constexpr uint32_t kPerformance = 12;
constexpr uint32_t kChart = 13;
}  // namespace kind

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr uint32_t kLocalDestinations = 12;  // the network map's ColorBy for local ends

void Gather(ReportQueryContext& context) {
    if (GatherStats(&context.main_query) != 0) context.start_tick = 0;
}

bool AllocateRows(ReportQueryContext& context, size_t count) {
    try {
        context.rows.assign(count, ReportRow{});
        context.row_order.assign(count, nullptr);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    context.rows.clear();
    context.rows.shrink_to_fit();
    context.row_order.clear();
    return false;
}

// Whether a node known to the identity tables belongs in a node table listing every one (All):
// it has an address, passes a category or rating filter, is not in the node-filter group, and
// is in the report's groups when it names some.
bool ShownInNodeTable(ReportQueryContext& context, EndpointID id) {
    const console::ReportParams& p = context.params;
    const IdentityTables& ids = Identities();
    if (ids.GetIDAddress(id) == 0) return false;
    if (p.TrafficKind == traffic_kind::kCategory) {
        const bool inverted = (p.Flags & report_flag::kInvertFilter) != 0;
        if ((ids.GetIDCategory(id) == p.TrafficValue) == inverted) return false;
    } else if (p.TrafficKind == traffic_kind::kRating) {
        if (EngineCategoryTable().GetRating(ids.GetIDCategory(id)) != p.TrafficValue) return false;
    }
    if (GroupOf(context, id) == kNodeFilterGroup) return false;
    return InNodeList(context, id);
}

// Every known site (rows of sites, Flags 0x2) or every known machine with its last user.
void AddKnownNodes(ReportQueryContext& context) {
    const IdentityTables& ids = Identities();
    if ((context.params.Flags & report_flag::kOtherNodeRows) != 0) {
        const uint32_t sites = ids.GetRemoteIDCount();
        for (uint32_t n = 1; n <= sites; ++n) {
            if (const EndpointID id = RemoteID(n); ShownInNodeTable(context, id)) {
                AddReportNode(context, id);
            }
        }
    } else {
        const uint32_t machines = ids.GetMachineIDCount();
        for (uint32_t m = 1; m <= machines; ++m) {
            const EndpointID id = ids.GetMachineUserID(m);
            if (id != kNoNode && ShownInNodeTable(context, id)) AddReportNode(context, id);
        }
    }
    // The nodes added have their numbers like the others.
    NumberReportNodes(context);
}

void NameRows(ReportQueryContext& context) {
    size_t row = 0;
    for (const auto& [id, number] : context.row_nodes()) {
        ReportRow& r = context.rows[row];
        r.index = number;
        r.node = id;
        const char* name = GetIDDisplayName(context.names, id);
        const size_t length = strnlen(name, kReportRowNameSize - 1);
        std::memcpy(r.name.data(), name, length);
        r.name[length] = '\0';
        ++row;
    }
}

// The rows of the traffic reports and of the performance report from the statistics; false when
// the run cannot go on.
bool BuildStatisticsRows(ReportQueryContext& context, const ReportRowsCalls& writers) {
    console::ReportParams& p = context.params;
    const bool by_volume = (p.Flags & report_flag::kVolume) != 0;
    if (!AllocateReportCells(context, !by_volume, by_volume)) {
        SendReportError(context, report_error::kNoMemory);
        return false;
    }
    if (!AggregateRange(context, context.main_query.start, context.main_query.end)) return true;
    if (p.BreakBy == kind::kPerformance) {
        // The performance report takes the rows by sort value, whatever order it is asked for.
        const uint32_t sort_order = p.SortOrder;
        p.SortOrder = 3;
        SortReportRows(context);
        p.SortOrder = sort_order;
        writers.RunPerformanceReport(context, true);
        return true;
    }
    SortReportRows(context);
    if (context.connection != nullptr) writers.SendTrafficRows(context);
    return true;
}

}  // namespace

bool BaselineStart(DBTime main_start, uint32_t base_code, DBTime base_date, DBTime* start) {
    std::tm local = TimeValue(main_start).GetLocal();
    switch (base_code) {
        case 0:
            local.tm_mday -= 1;
            break;
        case 1:
            local.tm_mday -= 7;
            break;
        case 2:
            local.tm_mon -= 1;  // March 31 becomes "February 31", which mktime carries on
            break;
        case 3: {
            const std::tm date = TimeValue(base_date).GetLocal();
            local.tm_mday = date.tm_mday;
            local.tm_mon = date.tm_mon;
            local.tm_year = date.tm_year;
            break;
        }
        default:
            return false;
    }
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return false;
    *start = static_cast<DBTime>(t);
    return true;
}

bool RunReport(ReportQueryContext& context) {
    StartReportRun(context);
    context.main_query.callback = &OnStatsGathered;
    const ReportRowsCalls& writers = ReportRowsSeam();
    const console::ReportParams& p = context.params;
    EngineDatabase& database = TheEngineDatabase();
    switch (p.BreakBy) {
        case kind::kAccess:
            database.ResolveTimeRange(context.main_query);
            writers.RunAccessReport(context);
            break;
        case kind::kPerformance:
            // From the statistics the gathering resolves the range itself: resolved twice, an
            // absolute end would lose another second, and with it the newest slice when that
            // ended on a slice boundary.
            if ((p.Flags & report_flag::kPerformanceFromStats) != 0) {
                Gather(context);
            } else {
                database.ResolveTimeRange(context.main_query);
                writers.RunPerformanceReport(context, false);
            }
            break;
        case kind::kNetworkMap:
            database.ResolveTimeRange(context.main_query);
            writers.RunNetworkMapReport(context, p.ColorBy == kLocalDestinations);
            break;
        case kind::kMail:
            database.ResolveTimeRange(context.main_query);
            writers.RunMailReport(context);
            break;
        default:
            Gather(context);
            break;
    }
    if (!context.completed && context.connection != nullptr) {
        SendFrame(*context.connection, std::string_view(), false);
    }
    return context.completed;
}

void OnStatsGathered(StatsQuery* query, records::StatsRecord* first, uint32_t count) {
    if (query == nullptr || query->context == nullptr) return;
    ReportQueryContext& context = *static_cast<ReportQueryContext*>(query->context);
    const uint32_t kept = first == nullptr ? 0 : count;

    if (query == &context.baseline_query) {
        context.baseline_records = first;
        context.baseline_count = kept;
        context.baseline_cursor = 0;
        BuildReport(context);
        return;
    }
    if (query != &context.main_query) {
        SendReportError(context, report_error::kUnknownQuery);
        return;
    }

    context.main_records = first;
    context.main_count = kept;
    context.main_cursor = 0;
    const console::ReportParams& p = context.params;
    if ((p.Options & report_option::kIncludeBaseline) == 0) {
        BuildReport(context);
        return;
    }
    DBTime baseline_start = 0;
    if (!BaselineStart(query->start, p.BaseCode, p.BaseDate, &baseline_start)) {
        SendReportError(context, report_error::kBadBaseCode);
        return;
    }
    // The shift and the ends are DBTimes: a baseline after the main period wraps the shift,
    // and subtracting it still lands on the baseline's times.
    context.baseline_shift = query->start - baseline_start;
    context.baseline_query = context.main_query;
    context.baseline_query.start = baseline_start;
    context.baseline_query.end = query->end - context.baseline_shift;
    // Inside this callback: the main records stay mapped while the baseline's are gathered.
    GatherStats(&context.baseline_query);
}

void BuildReport(ReportQueryContext& context) {
    if (!CollectReportNodes(context)) return;
    console::ReportParams& p = context.params;
    const bool events = p.BreakBy == kind::kEvents;
    const size_t row_count = events ? context.matched_records : context.row_nodes().size();
    if (!AllocateRows(context, row_count)) {
        SendReportError(context, report_error::kNoMemory);
        return;
    }
    NumberReportNodes(context);
    if (!events) NameRows(context);
    for (size_t i = 0; i < context.rows.size(); ++i) context.row_order[i] = &context.rows[i];

    const ReportRowsCalls& writers = ReportRowsSeam();
    const bool reply = context.connection != nullptr;
    switch (p.BreakBy) {
        case kind::kTrafficByNode:
        case kind::kTrafficBySeries:
        case kind::kPerformance:
            if (!BuildStatisticsRows(context, writers)) return;
            break;
        case kind::kNodeTable:
            if ((p.Options & report_option::kAll) != 0) {
                AddKnownNodes(context);
            } else if (!CollectReportNodes(context)) {
                return;
            }
            if (reply) writers.SendNodeTable(context);
            break;
        case kind::kByDay:
            if (reply) writers.SendIntervalRows(context, kSecondsPerDay);
            break;
        case kind::kByHour:
            if (reply) writers.SendIntervalRows(context, kSecondsPerHour);
            break;
        case kind::kBySlice:
            if (reply) writers.SendIntervalRows(context, 0);
            break;
        case kind::kTimeline:
        case kind::kChart:
            if (reply) writers.SendTimeline(context);
            break;
        case kind::kEvents:
            writers.SendEventRows(context);
            break;
        default:
            SendReportError(context, report_error::kUnknownReport);
            break;
    }

    // After a performance report from the statistics its writer has written the rows itself:
    // the text report has no layout of its own for it and would only log that it cannot.
    if (context.writer != nullptr && p.BreakBy != kind::kPerformance) {
        writers.WriteTextReport(context);
    }
}

}  // namespace engine
