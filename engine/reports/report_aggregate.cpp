#include "engine/reports/report_aggregate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/core/db_time.h"
#include "engine/core/engine_settings.h"
#include "engine/reports/record_classifiers.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/stats_filter.h"

namespace engine {
namespace {

using records::StatsRecord;

constexpr size_t kNoRow = static_cast<size_t>(-1);

// What one record adds: its volume v, its seconds of activity d in its slice, and its volume
// by kind (data, network overhead, error).
struct RecordAmounts {
    DBTime slice = 0;
    uint32_t duration = 0;
    uint64_t volume = 0;
    std::array<uint64_t, 3> kinds{};
};

RecordAmounts AmountsOf(const ReportQueryContext& context, const StatsRecord& record,
                        uint32_t interval) {
    RecordAmounts a;
    const DBTime time = RecordTime(record);
    a.slice = SliceStart(time, interval);
    a.duration = SliceDuration(time, interval);
    a.volume = RecordVolume(context, record);
    const uint64_t overhead = record.overhead_bytes;
    const uint64_t error = record.error_bytes;
    a.kinds = {record.data_bytes, overhead, error};
    // The data counter is what the volume leaves beside overhead and errors. A volume counted
    // in megabytes may not fit the counter's 32 bits, so the difference is taken in 64 bits;
    // counters that cover the volume stand for it instead.
    if (a.volume > 0xFFFFFFFFu || overhead + error < a.volume) {
        a.kinds[0] = a.volume > overhead + error ? a.volume - overhead - error : 0;
    } else {
        a.volume = a.kinds[0] + overhead + error;
    }
    return a;
}

// The slice-maximum rule: a record of a newer slice closes the current slice by adding its
// longest activity to the sum; a record of the same slice only raises that longest activity.
template <typename Sum, typename Max>
void AddActivity(Sum& sum, Max& maximum, DBTime& slice, DBTime record_slice, Max amount) {
    if (record_slice > slice) {
        sum += maximum;
        maximum = amount;
        slice = record_slice;
    } else {
        maximum = std::max(maximum, amount);
    }
}

template <typename Sum, typename Max>
void CloseActivity(Sum& sum, Max& maximum) {
    sum += maximum;
    maximum = 0;
}

// Puts the cursor on the first record of the range: back while the record before it is not
// older than start, then on while its record is older. Rejected records (whose time is gone)
// stop neither walk.
uint32_t MoveCursor(const StatsRecord* records, uint32_t count, uint32_t cursor, DBTime start,
                    uint32_t interval) {
    cursor = std::min(cursor, count);
    const auto older = [&](uint32_t i) {
        return !IsRecordRejected(records[i]) && SliceStart(RecordTime(records[i]), interval) < start;
    };
    while (cursor > 0 && !older(cursor - 1)) --cursor;
    while (cursor < count && (IsRecordRejected(records[cursor]) || older(cursor))) ++cursor;
    return cursor;
}

// Whether the walk of [.., end) is over at this record.
bool PastEnd(const StatsRecord& record, DBTime end, uint32_t interval) {
    return !IsRecordRejected(record) && SliceStart(RecordTime(record), interval) >= end;
}

// The row of a node: its number in the row map, when the rows were made for it.
size_t RowOf(ReportQueryContext& context, const ReportNodeMap& row_nodes, EndpointID id) {
    const auto it = row_nodes.find(id);
    if (it == row_nodes.end() || it->second >= context.rows.size()) return kNoRow;
    return it->second;
}

// The rows a record adds into: the summary row, or the rows of its first and second end.
std::array<size_t, 2> RowsOf(ReportQueryContext& context, const ReportNodeMap& row_nodes,
                             const StatsRecord& record) {
    if ((context.params.Flags & report_flag::kSummaryRow) != 0) {
        return {context.rows.empty() ? kNoRow : 0, kNoRow};
    }
    return {RowOf(context, row_nodes, record.id1), RowOf(context, row_nodes, record.id2)};
}

class RangeAdder {
  public:
    RangeAdder(ReportQueryContext& context, uint32_t interval)
        : context_(context),
          interval_(interval),
          by_volume_((context.params.Flags & report_flag::kVolume) != 0),
          color_(context.params.ColorBy),
          columns_(context.series_in_use),
          cells_(context.rows.size() * context.series_in_use),
          sorts_(context.params.SortOrder == 3) {}

    void Add(const StatsRecord& record) {
        const std::array<size_t, 2> rows = RowsOf(context_, context_.row_nodes(), record);
        if (rows[0] == kNoRow && rows[1] == kNoRow) return;
        const RecordAmounts a = AmountsOf(context_, record, interval_);
        const uint32_t key = SeriesKeyOf(context_, record);
        const bool feeds_sort =
            sorts_ && (context_.params.Reserved == -1 ||
                       static_cast<uint32_t>(context_.params.Reserved) == key);
        const int32_t column = context_.SeriesColumn(key);
        for (const size_t row : rows) {
            if (row != kNoRow) AddToRow(context_.rows[row], row, record, a, column, feeds_sort);
        }
        // Every record that adds into a row counts once in the totals, whichever end it is:
        // in a site report the first end of a record is often a local node without a row.
        ReportTotals& totals = context_.totals;
        totals.volume += a.volume;
        AddActivity(totals.active_time, totals.slice_maximum, totals.slice, a.slice, a.duration);
    }

  private:
    void AddCell(size_t row, int32_t column, uint64_t seconds, uint64_t bytes) {
        if (column < 0 || static_cast<uint32_t>(column) >= columns_) return;
        const size_t cell = row * columns_ + static_cast<size_t>(column);
        if (context_.times.size() == cells_) context_.times[cell] += static_cast<uint32_t>(seconds);
        if (context_.volumes.size() == cells_) context_.volumes[cell] += bytes;
    }

    void AddToRow(ReportRow& r, size_t row, const StatsRecord& record, const RecordAmounts& a,
                  int32_t column, bool feeds_sort) {
        if (color_ == color_by::kDirection) {
            AddCell(row, context_.SeriesColumn(0), a.duration,
                    records::DecodeStatsVolume(record.volume2));
            AddCell(row, context_.SeriesColumn(1), a.duration,
                    records::DecodeStatsVolume(record.volume1));
        } else if (color_ == color_by::kTrafficKind) {
            for (uint32_t k = 0; k < 3; ++k) {
                const uint64_t seconds = a.volume == 0 ? 0 : a.kinds[k] * a.duration / a.volume;
                AddCell(row, context_.SeriesColumn(k), seconds, a.kinds[k]);
            }
        } else {
            AddCell(row, column, a.duration, a.volume);
        }
        for (size_t k = 0; k < 3; ++k) r.kind_volumes[k] += a.kinds[k];
        r.count_a += uint64_t{record.frames1} + record.frames2;
        r.count_b += uint64_t{record.error_frames1} + record.error_frames2;
        r.volume += a.volume;
        if (feeds_sort) {
            if (by_volume_) {
                r.sort_value += a.volume;
            } else {
                AddActivity(r.sort_value, r.sort_slice_maximum, r.sort_slice, a.slice,
                            uint64_t{a.duration});
            }
        }
        AddActivity(r.active_time, r.slice_maximum, r.slice, a.slice, a.duration);
    }

    ReportQueryContext& context_;
    const uint32_t interval_;
    const bool by_volume_;
    const uint32_t color_;
    const uint32_t columns_;
    const size_t cells_;
    const bool sorts_;
};

template <typename T>
bool AllocateZeroed(std::vector<T>& cells, size_t count) {
    try {
        cells.assign(count, T{});
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    cells.clear();
    cells.shrink_to_fit();
    return false;
}

}  // namespace

bool AllocateReportCells(ReportQueryContext& context, bool times, bool volumes) {
    const size_t cells = context.rows.size() * context.series_in_use;
    if (times && !AllocateZeroed(context.times, cells)) return false;
    if (volumes && !AllocateZeroed(context.volumes, cells)) {
        context.times.clear();
        context.times.shrink_to_fit();
        return false;
    }
    return true;
}

bool AggregateRange(ReportQueryContext& context, DBTime start, DBTime end) {
    const uint32_t interval = Settings().DBTimeInterval;
    for (ReportRow& row : context.rows) {
        row.main_destination = -1;
        row.active_time = 0;
        row.slice_maximum = 0;
        row.slice = start;
        row.volume = 0;
        row.sort_value = 0;
        row.sort_slice = start;
        row.sort_slice_maximum = 0;
        row.kind_volumes = {};
        row.count_a = 0;
        row.count_b = 0;
    }
    std::fill(context.times.begin(), context.times.end(), 0u);
    std::fill(context.volumes.begin(), context.volumes.end(), uint64_t{0});
    context.totals = ReportTotals{};
    context.totals.slice = start;

    StatsRecord* records = context.main_records;
    const uint32_t count = records == nullptr ? 0 : context.main_count;
    const uint32_t first = MoveCursor(records, count, context.main_cursor, start, interval);
    RangeAdder adder(context, interval);
    uint32_t i = first;
    for (; i < count && !PastEnd(records[i], end, interval); ++i) {
        if (FilterStatsRecord(context, records[i])) adder.Add(records[i]);
    }
    context.main_cursor = i;

    const bool main_destination =
        (context.params.Options & report_option::kShowMainDestination) != 0;
    for (ReportRow& row : context.rows) {
        CloseActivity(row.active_time, row.slice_maximum);
        CloseActivity(row.sort_value, row.sort_slice_maximum);
        if (main_destination) row.main_destination = FindMainDestination(context, row.node, first, i);
    }
    CloseActivity(context.totals.active_time, context.totals.slice_maximum);

    if ((context.params.Options & report_option::kIncludeBaseline) != 0) {
        return AggregateBaseline(context, start - context.baseline_shift,
                                 end - context.baseline_shift);
    }
    return true;
}

bool AggregateBaseline(ReportQueryContext& context, DBTime start, DBTime end) {
    const uint32_t interval = Settings().DBTimeInterval;
    for (ReportRow& row : context.rows) {
        row.baseline_volume = 0;
        row.baseline_active_time = 0;
        row.baseline_slice_maximum = 0;
        row.baseline_slice = start;
    }
    context.baseline_totals = ReportTotals{};
    context.baseline_totals.slice = start;

    StatsRecord* records = context.baseline_records;
    const uint32_t count = records == nullptr ? 0 : context.baseline_count;
    const ReportNodeMap& row_nodes = context.row_nodes();
    uint32_t i = MoveCursor(records, count, context.baseline_cursor, start, interval);
    for (; i < count && !PastEnd(records[i], end, interval); ++i) {
        StatsRecord& record = records[i];
        if (!FilterStatsRecord(context, record)) continue;
        const std::array<size_t, 2> rows = RowsOf(context, row_nodes, record);
        if (rows[0] == kNoRow && rows[1] == kNoRow) continue;
        const RecordAmounts a = AmountsOf(context, record, interval);
        for (const size_t row : rows) {
            if (row == kNoRow) continue;
            ReportRow& r = context.rows[row];
            r.baseline_volume += a.volume;
            AddActivity(r.baseline_active_time, r.baseline_slice_maximum, r.baseline_slice,
                        a.slice, a.duration);
        }
        ReportTotals& totals = context.baseline_totals;
        totals.volume += a.volume;
        AddActivity(totals.active_time, totals.slice_maximum, totals.slice, a.slice, a.duration);
    }
    context.baseline_cursor = i;

    for (ReportRow& row : context.rows) {
        CloseActivity(row.baseline_active_time, row.baseline_slice_maximum);
    }
    CloseActivity(context.baseline_totals.active_time, context.baseline_totals.slice_maximum);
    return true;
}

int32_t FindMainDestination(ReportQueryContext& context, EndpointID node, uint32_t from,
                            uint32_t to) {
    const uint32_t interval = Settings().DBTimeInterval;
    const bool by_volume = (context.params.Flags & report_flag::kVolume) != 0;
    std::vector<uint64_t>& sums = context.destination_sums;
    sums.assign(context.node_order.size(), 0);
    StatsRecord* records = context.main_records;
    to = records == nullptr ? 0 : std::min(to, context.main_count);

    const auto add = [&](EndpointID partner, const StatsRecord& record) {
        const int32_t index = NodeIndex(context, partner);
        if (index < 0 || static_cast<size_t>(index) >= sums.size()) return;
        const RecordAmounts a = AmountsOf(context, record, interval);
        sums[static_cast<size_t>(index)] += by_volume ? a.volume : a.duration;
    };
    for (uint32_t i = from; i < to; ++i) {
        StatsRecord& record = records[i];
        // The filter first: a group report puts the groups in place of the ends.
        if (!FilterStatsRecord(context, record)) continue;
        if (record.id1 == node) add(record.id2, record);
        if (record.id2 == node) add(record.id1, record);
    }

    int32_t best = -1;
    for (size_t index = 0; index < sums.size(); ++index) {
        if (sums[index] != 0 && (best < 0 || sums[index] > sums[static_cast<size_t>(best)])) {
            best = static_cast<int32_t>(index);
        }
    }
    return best;
}

void SortReportRows(ReportQueryContext& context) {
    std::vector<ReportRow*>& order = context.row_order;
    switch (context.params.SortOrder) {
        case 2:
            std::stable_sort(order.begin(), order.end(), [](const ReportRow* a, const ReportRow* b) {
                return std::strcmp(a->name.data(), b->name.data()) < 0;
            });
            break;
        case 3:
            std::stable_sort(order.begin(), order.end(), [](const ReportRow* a, const ReportRow* b) {
                return a->sort_value < b->sort_value;
            });
            break;
        default:
            break;
    }
}

}  // namespace engine
