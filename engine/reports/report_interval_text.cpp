// The per-interval text reports: one row per local day (BreakBy 4) or hour (BreakBy 5), and the
// share of each series in the whole period (BreakBy 9).

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/categories/category_table.h"
#include "engine/core/db_time.h"
#include "engine/reports/report_aggregate.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_text_files.h"
#include "engine/reports/report_text_layout.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/value_texts.h"
#include "engine/services/date_helpers.h"

namespace engine {
namespace {

constexpr uint32_t kSecondsPerDay = 86400;

namespace text_id {
constexpr unsigned kApplication = 58;
constexpr unsigned kRating = 59;
constexpr unsigned kCategory = 60;
constexpr unsigned kTime = 65;
constexpr unsigned kVolume = 66;
constexpr unsigned kDate = 73;
constexpr unsigned kHour = 74;
constexpr unsigned kShare = 79;
constexpr unsigned kTopTalker = 80;
}  // namespace text_id

bool AllocateMeasure(ReportQueryContext& context) {
    const bool volume = MeasuresVolume(context);
    if (AllocateReportCells(context, !volume, volume)) return true;
    SendReportError(context, report_error::kNoMemory);
    return false;
}

// The start of t's local hour, or of its local day.
DBTime IntervalStart(DBTime t, uint32_t interval) {
    if (interval == kSecondsPerDay) {
        const DBTime midnight = LocalMidnight(t);
        return midnight != 0 ? midnight : t;
    }
    std::tm local = TimeValue(t).GetLocal();
    local.tm_min = 0;
    local.tm_sec = 0;
    // The hour keeps t's offset, so each hour of an autumn change's repeated hour is itself.
    const std::time_t start = std::mktime(&local);
    return start == static_cast<std::time_t>(-1) ? t : static_cast<DBTime>(start);
}

// The next (or previous) interval's start: days go from local midnight to local midnight, as a
// day is not always 86400 seconds long.
DBTime StepInterval(DBTime s, uint32_t interval, bool back) {
    if (interval != kSecondsPerDay) return back ? s - interval : s + interval;
    TimeValue day(s);
    if (back) {
        day.PrevDay();
    } else {
        day.NextDay();
    }
    return day.value();
}

// The number of intervals from the one of `low` to the one of `high`, both counted.
uint32_t IntervalCount(DBTime low, DBTime high, uint32_t interval) {
    if (interval != kSecondsPerDay) return (high - low) / interval + 1;
    uint32_t days = 1;
    for (DBTime day = low; day < high;) {
        const DBTime next = StepInterval(day, interval, false);
        if (next <= day || next > high) break;
        ++days;
        day = next;
    }
    return days;
}

// The column sums of a series over the rows, and the row whose cell is largest (the first of
// equal ones).
struct SeriesTotal {
    uint64_t sum = 0;
    const ReportRow* top = nullptr;
};

SeriesTotal TotalOf(const ReportQueryContext& context, int32_t column) {
    SeriesTotal total;
    uint64_t largest = 0;
    for (size_t row = 0; row < context.rows.size(); ++row) {
        const uint64_t cell = MeasureCell(context, row, column);
        total.sum += cell;
        if (total.top == nullptr || cell > largest) {
            total.top = &context.rows[row];
            largest = cell;
        }
    }
    return total;
}

void FillRatingShares(ReportQueryContext& context, ReportFieldTexts& texts) {
    const bool top_talker = (context.params.Options & report_option::kShowMainDestination) != 0;
    SeriesTotal totals[4];
    uint64_t whole = 0;
    for (uint32_t level = 0; level < 4; ++level) {
        SetField(texts, kRatingShareField[level], "0%");
        const int32_t column = context.SeriesColumn(level);
        if (column < 0) continue;
        totals[level] = TotalOf(context, column);
        whole += totals[level].sum;
    }
    for (uint32_t level = 0; level < 4; ++level) {
        if (context.SeriesColumn(level) < 0) continue;
        const ReportRow* top = top_talker ? totals[level].top : nullptr;
        // Room for the whole name: the field keeps its first characters.
        char text[kFieldTextLimit + 32];
        std::snprintf(text, sizeof text, "%3d%% %-25s", SharePercent(totals[level].sum, whole),
                      top != nullptr ? top->name.data() : "");
        SetField(texts, kRatingShareField[level], text);
    }
}

}  // namespace

bool WriteIntervalText(ReportQueryContext& context, uint32_t interval) {
    ReportWriter& writer = *context.writer;
    const console::ReportParams& p = context.params;
    const bool ratings = p.ColorBy == color_by::kRating;
    ReportFieldTexts titles;
    writer.AddColumn("%-20s", kFieldDate);
    SetField(titles, kFieldDate, EngineText(interval == kSecondsPerDay ? text_id::kDate : text_id::kHour));
    if (ratings) {
        AddRatingShareColumns(writer, titles);
    } else {
        writer.AddColumn("%-20s", kFieldTime);
        SetField(titles, kFieldTime, EngineText(text_id::kTime));
        writer.AddColumn("%-20s", kFieldVolume);
        SetField(titles, kFieldVolume, EngineText(text_id::kVolume));
    }
    writer.WriteHeader(titles);
    if (!AllocateMeasure(context)) return true;

    const DBTime first = IntervalStart(context.main_query.start, interval);
    const DBTime last = IntervalStart(context.main_query.end, interval);
    const bool back = (p.Flags & report_flag::kDescending) != 0;
    const uint32_t count = IntervalCount(std::min(first, last), std::max(first, last), interval);
    DBTime s = back ? last : first;
    for (uint32_t n = 0; n < count; ++n) {
        const DBTime end = interval == kSecondsPerDay ? StepInterval(s, interval, false) : s + interval;
        if (!AggregateRange(context, s, end)) break;
        ReportFieldTexts texts;
        SetField(texts, kFieldDate, interval == kSecondsPerDay ? FormatDate(s) : FormatDateTime(s));
        if (ratings) {
            FillRatingShares(context, texts);
        } else {
            SetField(texts, kFieldTime, FormatDuration(context.totals.active_time));
            SetField(texts, kFieldVolume, FormatKB(context.totals.volume));
        }
        writer.WriteRow(texts);
        s = StepInterval(s, interval, back);
    }
    return true;
}

bool WriteShareText(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    const console::ReportParams& p = context.params;
    const bool top_talker = (p.Options & report_option::kShowMainDestination) != 0;
    ReportFieldTexts titles;
    writer.AddColumn("%-20s", kFieldAny);
    writer.AddColumn("%-20s", kFieldShare);
    writer.AddColumn("%s", kFieldUser);
    switch (p.ColorBy) {
        case color_by::kTrafficType:
            SetField(titles, kFieldAny, EngineText(text_id::kApplication));
            break;
        case color_by::kRating:
            SetField(titles, kFieldAny, EngineText(text_id::kRating));
            break;
        case color_by::kCategory:
            SetField(titles, kFieldAny, EngineText(text_id::kCategory));
            break;
        default:
            break;
    }
    SetField(titles, kFieldShare, EngineText(text_id::kShare));
    if (top_talker) SetField(titles, kFieldUser, EngineText(text_id::kTopTalker));
    writer.WriteHeader(titles);
    if (!AllocateMeasure(context)) return true;
    if (!AggregateRange(context, context.main_query.start, context.main_query.end)) return true;

    struct Share {
        uint32_t key;
        SeriesTotal total;
    };
    std::vector<Share> shares;
    uint64_t whole = 0;
    for (const auto& [key, column] : context.series_map) {
        if (column < 0) continue;
        shares.push_back(Share{key, TotalOf(context, column)});
        whole += shares.back().total.sum;
    }
    if (p.ColorBy == color_by::kCategory && p.SortOrder == 2) {
        const CategoryTable& categories = EngineCategoryTable();
        std::stable_sort(shares.begin(), shares.end(), [&](const Share& a, const Share& b) {
            return categories.NameOrder(a.key) < categories.NameOrder(b.key);
        });
    } else if (p.ColorBy == color_by::kCategory && p.SortOrder == 3) {
        std::sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) {
            if (a.total.sum != b.total.sum) return a.total.sum > b.total.sum;
            return a.key > b.key;
        });
    }
    for (const Share& share : shares) {
        const std::optional<std::string> name = SeriesName(context, share.key);
        if (!name) continue;
        ReportFieldTexts texts;
        SetField(texts, kFieldAny, *name);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%3d%%", SharePercent(share.total.sum, whole));
        SetField(texts, kFieldShare, percent);
        if (top_talker && share.total.top != nullptr) SetField(texts, kFieldUser, share.total.top->name.data());
        writer.WriteRow(texts);
    }
    return true;
}

}  // namespace engine
