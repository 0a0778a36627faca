#pragma once
// Timelines for the chart tests, kept in a run's context as a text report's run keeps them: one
// row, the columns' volumes per slice, and each slice's total; and the series behind the columns.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/reports/report_query_context.h"

namespace reports_test {

// Slices of 900 seconds from `start` (back from it when `newest_first`), one per total; `cells`
// gives each slice's column volumes (missing slices: zeros).
inline void KeepTimeline(engine::ReportQueryContext& context, uint32_t start,
                         const std::vector<std::vector<uint64_t>>& cells, const std::vector<uint64_t>& totals,
                         bool newest_first = false) {
    engine::ReportTimeline& t = context.timeline;
    t = engine::ReportTimeline{};
    t.rows = 1;
    t.columns = cells.empty() ? 0 : static_cast<uint32_t>(cells[0].size());
    for (size_t s = 0; s < totals.size(); ++s) {
        const uint32_t step = static_cast<uint32_t>(s) * 900;
        t.starts.push_back(newest_first ? start - step : start + step);
        t.volumes.push_back(totals[s]);
        for (uint32_t c = 0; c < t.columns; ++c) t.cells.push_back(s < cells.size() ? cells[s][c] : 0);
    }
    context.series_in_use = t.columns;
}

// The run's own series list: the key of each column in turn.
inline void UseSeriesList(engine::ReportQueryContext& context, const std::vector<uint32_t>& keys) {
    context.has_series_list = true;
    context.series_list.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        context.series_list.push_back(engine::ReportSeries{keys[i], static_cast<int32_t>(i), 0});
    }
}

// The series map: the keys get the columns in the map's order.
inline void UseSeriesMap(engine::ReportQueryContext& context, std::vector<uint32_t> keys) {
    context.has_series_list = false;
    context.series_map.clear();
    for (const uint32_t key : keys) context.series_map[key] = 0;
    int32_t column = 0;
    for (auto& entry : context.series_map) entry.second = column++;
}

// A day of 96 slices from `start` with three columns (Web, Mail, IPX) that rise and fall at
// different times, and their sum as the total.
inline void KeepDayTimeline(engine::ReportQueryContext& context, uint32_t start) {
    std::vector<std::vector<uint64_t>> cells;
    std::vector<uint64_t> totals;
    for (int s = 0; s < 96; ++s) {
        std::vector<uint64_t> row;
        uint64_t total = 0;
        for (int c = 0; c < 3; ++c) {
            const double wave = 1.0 + std::sin(s / 9.0 + c * 2.0);
            row.push_back(static_cast<uint64_t>(wave * 150000.0 * (3 - c)));
            total += row.back();
        }
        cells.push_back(row);
        totals.push_back(total + 50000);
    }
    KeepTimeline(context, start, cells, totals);
    UseSeriesMap(context, {1, 2, 3});
}

}  // namespace reports_test
