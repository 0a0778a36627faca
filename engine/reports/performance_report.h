#pragma once
// The application performance report (BreakBy 12): per node (a user or machine, or a site with
// Flags 0x2) and per application (traffic type), how much was moved, for how long, at what
// throughput and with how much error traffic, and a total row per node. It runs from the access
// log, or from the rows the statistics gave (Flags 0x20000000). BaseCode picks the layout: 5 the
// application rows and the total row of each node, 6 one row per access, 7 the total rows only.
//
// To the console: the echo, the node list, "Rows:%X\n" and one frame of 15 "%X," numbers per row
// with a line feed for its last comma, then a lone "\n" frame and the closing empty frame. The
// widths of the row's fields are those the console reads: Count, Units, UnitSize, UnitsB and
// ErrorPct are 16-bit and wrap on busy nodes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ReportQueryContext;

// One row: an entry, an application row or a node's total row.
struct PerformanceRow {
    uint32_t time = 0;         // of the access; 0 from the statistics
    uint32_t node = 0;         // EndpointID
    uint32_t peer = 0;         // EndpointID of the main partner; 0 none
    uint32_t application = 0;  // traffic type; 0 from the statistics and for BaseCode 7
    uint32_t duration = 0;     // seconds
    uint32_t throughput = 0;   // data volume / duration
    uint32_t volume = 0;
    uint32_t data_volume = 0;
    uint32_t overhead_volume = 0;
    uint32_t error_volume = 0;
    uint16_t count = 0;  // entries merged into the row
    uint16_t units = 0;
    uint16_t unit_size = 0;  // volume / units
    uint16_t units_b = 0;
    uint16_t error_pct = 0;
};

// The computed fields, in this order: Duration 0 becomes 1, Throughput; Units 0 becomes 1,
// UnitSize (16 bits); Volume 0 becomes 1, ErrorPct = (ErrorVolume * 200 / Volume + 1) / 2 with
// the product and quotient in 32 bits and the rounding step in 16.
void ComputePerformance(PerformanceRow& row);

// The value the application rows of a node are ordered by: SortOrder 2 the volume, 3 the
// throughput, any other the application.
uint32_t PerformanceSortValue(const PerformanceRow& row, uint32_t sort_order);

// The sort value of a node's total row, which goes after the node's other rows.
inline constexpr uint32_t kTotalRowValue = 0xFFFFFFFF;

// The key of the ordered row set.
struct PerformanceKey {
    uint32_t node = 0;
    uint32_t value = 0;
};

// Node ascending; within a node the total row last and the other values ascending, or
// descending when `descending`.
bool PerformanceKeyLess(const PerformanceKey& a, const PerformanceKey& b, bool descending);

// The merge step of the node list's sort: the sorted runs [begin, middle) and [middle, end) of
// `rows` become one sorted run, the run before taking a row first on equal keys. `before` is
// the strict order of the sort column; `scratch` holds at least end - begin entries.
template <typename T, typename Before>
void MergePerformanceRows(std::vector<T>& rows, size_t begin, size_t middle, size_t end,
                          Before before, std::vector<T>& scratch) {
    size_t left = begin;
    size_t right = middle;
    size_t out = 0;
    while (left < middle && right < end) {
        scratch[out++] = before(rows[right], rows[left]) ? rows[right++] : rows[left++];
    }
    while (left < middle) scratch[out++] = rows[left++];
    while (right < end) scratch[out++] = rows[right++];
    for (size_t i = 0; i < out; ++i) rows[begin + i] = scratch[i];
}

// Runs the report; `from_statistics` when BuildReport has aggregated and sorted the run's
// ReportRows. Sets the completion flag when the report was sent or written.
void RunPerformanceReport(ReportQueryContext& context, bool from_statistics);

}  // namespace engine
