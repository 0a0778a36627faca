#pragma once
// ReportQueryContext: the state of one report run. The caller builds it around its
// ReportParams (with the console connection that gets the reply, or the ReportWriter of a text
// report), the run fills it from the statistics records GatherStats hands it, and the caller
// frees it. A context belongs to the one thread that runs the report; runs on several threads
// share nothing but the query serial counter and the locked tables of the rest of the engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/identity/endpoint_id.h"
#include "engine/storage/display_name_cache.h"
#include "engine/storage/stats_query.h"
#include "engine/storage/stats_time.h"
#include "include/console/report_params.h"
#include "include/records/stats_record.h"

namespace engine {

struct ConsoleConnection;  // the console protocol server's connection that gets the reply
class ReportWriter;       // the output of a report written to a file or page

// A node map: EndpointID -> its number in map order. The map orders the ids as unsigned numbers,
// so local machines come before remote sites.
using ReportNodeMap = std::map<EndpointID, uint32_t>;
// The number of a node added after the maps were numbered.
inline constexpr uint32_t kUnnumberedNode = 0xFFFFFFFF;

// The login group a report runs under when it runs for no login.
inline constexpr uint32_t kNoLoginGroup = 0xFFFFFFFF;

inline constexpr size_t kReportRowNameSize = 64;

// One row of a report: one node of the row map, or one event of the events report. An event's
// row holds the start of the event's slice in `slice`, its node in `node` and its partner's
// EndpointID in `main_destination` (-1, which is 0xFFFFFFFF, when it has none).
struct ReportRow {
    uint32_t index = 0;             // row number in map order
    EndpointID node = 0;            // the row's node (a group id in a group report)
    int32_t main_destination = -1;  // NodeIndex of the partner with the largest share; -1 none
    uint32_t active_time = 0;       // seconds: the sum over slices of the longest activity
    uint32_t slice_maximum = 0;     // longest activity in the current slice
    DBTime slice = 0;               // start of the current slice
    uint64_t volume = 0;
    uint64_t baseline_volume = 0;
    uint64_t sort_value = 0;  // bytes, or seconds summed like the active time
    DBTime sort_slice = 0;
    uint64_t sort_slice_maximum = 0;
    uint32_t baseline_active_time = 0;
    uint32_t baseline_slice_maximum = 0;
    DBTime baseline_slice = 0;
    std::array<uint64_t, 3> kind_volumes{};  // data, network overhead, error
    uint64_t count_a = 0;  // the record's fourth and sixth counters
    uint64_t count_b = 0;  // the record's fifth and seventh counters
    std::array<char, kReportRowNameSize> name{};  // display name, NUL-terminated
};

// One entry of a report's own series list (a share report by category, BreakBy 9 with ColorBy
// 4): the series key, its column in the cells, and the value the list is ordered by.
struct ReportSeries {
    uint32_t key = 0;
    int32_t column = -1;
    uint64_t value = 0;
};

// The timeline of a run that writes a text report, kept slice by slice in the order the
// timeline runs (newest first with Flags 0x4): each slice's start and volume, and the volume of
// each cell, slice-major, then row in row order, then column.
struct ReportTimeline {
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::vector<DBTime> starts;
    std::vector<uint64_t> volumes;
    std::vector<uint64_t> cells;

    uint32_t slices() const { return static_cast<uint32_t>(starts.size()); }
};

// A volume with its active time, summed over slices by the longest activity in each.
struct ReportTotals {
    uint64_t volume = 0;
    uint32_t active_time = 0;
    uint32_t slice_maximum = 0;
    DBTime slice = 0;
};

struct ReportQueryContext {
    // The run works on the caller's params (and leaves the node ids to it); the queries point
    // back at the context, so it stays where it was made.
    explicit ReportQueryContext(console::ReportParams& report_params);
    ReportQueryContext(const ReportQueryContext&) = delete;
    ReportQueryContext& operator=(const ReportQueryContext&) = delete;

    console::ReportParams& params;

    StatsQuery main_query;
    StatsQuery baseline_query;
    // The records as GatherStats hands them: in place, in a private copy-on-write mapping of the
    // statistics file, so the run may mark them and nothing reaches the file.
    records::StatsRecord* main_records = nullptr;
    uint32_t main_count = 0;
    uint32_t main_cursor = 0;
    records::StatsRecord* baseline_records = nullptr;
    uint32_t baseline_count = 0;
    uint32_t baseline_cursor = 0;

    uint32_t serial = 0;      // the run's query serial number, from NextQuerySerial
    bool completed = false;   // set by the writer that sent the closing empty frame
    uint32_t start_tick = 0;  // the tick count of the start; never 0 once started
    uint32_t matched_records = 0;  // records the node collection accepted

    // Series: the fixed count of the ColorBy, the columns in use, and series key -> column
    // (-1 for a key that gets no column).
    uint32_t fixed_series_count = 0;
    uint32_t series_in_use = 0;
    std::map<uint32_t, int32_t> series_map;

    ReportNodeMap report_nodes;
    ReportNodeMap other_nodes;
    // The nodes by number once the maps are numbered: the report nodes, then the other nodes,
    // which start at the number of report nodes then.
    std::vector<EndpointID> node_order;
    uint32_t numbered_report_nodes = 0;

    std::unordered_map<EndpointID, EndpointID> group_cache;  // see GroupOf

    // Per row and series: seconds (time measure) or bytes (volume measure, Flags 0x1).
    std::vector<uint32_t> times;
    std::vector<uint64_t> volumes;
    std::vector<ReportRow> rows;
    std::vector<ReportRow*> row_order;
    std::vector<uint64_t> destination_sums;  // scratch of the main destination, per node index
    // The report's own series list, which replaces the series map's order of the columns when
    // there is one.
    bool has_series_list = false;
    std::vector<ReportSeries> series_list;
    ReportTimeline timeline;  // kept for a text report (ReportWriter) only

    uint32_t baseline_shift = 0;  // main start minus baseline start, seconds
    ReportTotals totals;
    ReportTotals baseline_totals;

    ConsoleConnection* connection = nullptr;
    ReportWriter* writer = nullptr;
    DisplayNameCache names;

    // Since and Until as the request gave them, before the echo replaced them by the range found.
    int32_t requested_since = 0;
    int32_t requested_until = 0;
    // The group of the login the report runs for (its console or web login, or the e-mail
    // report's owner); kNoLoginGroup when none.
    uint32_t login_group = kNoLoginGroup;

    // The map whose nodes are the rows: the other nodes with Flags 0x2, else the report nodes.
    ReportNodeMap& row_nodes();
    // The column of a series key; -1 when it has none.
    int32_t SeriesColumn(uint32_t key) const;
};

// The next query serial number: a counter over every run of the process, from 1; safe from any
// thread.
uint32_t NextQuerySerial();

// The start of a run: the start tick (never 0) and the next serial, and the main query over the
// params' Since and Until, for GatherStats to resolve. The query's callback is left to the caller.
void StartReportRun(ReportQueryContext& context);

}  // namespace engine
