#include "engine/reports/report_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/categories/category_table.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_settings.h"
#include "engine/identity/identity_tables.h"
#include "engine/reports/format_id_name.h"
#include "engine/reports/reply_buffer.h"
#include "engine/reports/report_aggregate.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/stats_filter.h"
#include "engine/services/console_connection.h"
#include "platform/net/interfaces.h"

namespace engine {
namespace {

using records::StatsRecord;

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr uint64_t kNoPartner = 0xFFFFFFFF;

// The event subtypes whose rows name their ends.
constexpr uint32_t kConnectionEvent = records::StatsEvent::kBlockCount;
constexpr uint32_t kNewNodeEvent = records::StatsEvent::kNewNode;
constexpr uint32_t kLoginEvent = records::StatsEvent::kConsoleLogin;

bool ByVolume(const ReportQueryContext& context) {
    return (context.params.Flags & report_flag::kVolume) != 0;
}
bool NewestFirst(const ReportQueryContext& context) {
    return (context.params.Flags & report_flag::kDescending) != 0;
}
bool OtherNodeRows(const ReportQueryContext& context) {
    return (context.params.Flags & report_flag::kOtherNodeRows) != 0;
}

// The empty frame that ends the reply, then the completion flag.
bool CloseReply(ReportQueryContext& context) {
    if (!SendFrame(*context.connection, std::string_view(), false)) return false;
    context.completed = true;
    return true;
}

bool SendRowCount(ReportQueryContext& context, uint64_t count) {
    ItemText text;
    text.Text("Rows:").Hex(count, '\n');
    return SendFrame(*context.connection, text.view(), false);
}

// One node of the node list. The report nodes are named by the run's display names, with
// their MAC address; the other nodes by their plain name, with an empty MAC field.
ItemText NodeEntry(ReportQueryContext& context, EndpointID id, bool report_node) {
    const IdentityTables& ids = Identities();
    std::array<char, kDisplayNameSize> other{};
    const char* name = other.data();
    if (report_node) {
        name = GetIDDisplayName(context.names, id);
    } else if (FormatIDName(id, other.data(), other.size()) < 0) {
        other[0] = '\0';
    }
    ItemText entry;
    entry.Text(std::string_view(name, strnlen(name, kDisplayNameSize - 1))).Char('\0');
    entry.Hex(id, ',');
    entry.Text(platform::net::FormatIpv4(ids.GetIDAddress(id))).Char(',');
    if (report_node) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (const uint8_t byte : ids.GetIDMacAddress(id)) {
            entry.Char(kDigits[byte >> 4]).Char(kDigits[byte & 0xF]);
        }
    }
    entry.Char(',').Hex(ids.GetIDCategory(id), ';');
    return entry;
}

// The series key of each column, by column.
std::vector<uint32_t> ColumnKeys(const ReportQueryContext& context) {
    std::vector<uint32_t> keys(context.series_in_use, 0);
    for (const auto& [key, column] : context.series_map) {
        if (column >= 0 && static_cast<uint32_t>(column) < keys.size()) keys[column] = key;
    }
    return keys;
}

// The columns in the order the reply lists them: the report's own series list when it has
// one, else column order.
std::vector<int32_t> ColumnOrder(const ReportQueryContext& context) {
    std::vector<int32_t> columns;
    if (context.has_series_list) {
        for (const ReportSeries& series : context.series_list) columns.push_back(series.column);
    } else {
        for (uint32_t c = 0; c < context.series_in_use; ++c) columns.push_back(static_cast<int32_t>(c));
    }
    return columns;
}

size_t RowNumber(const ReportQueryContext& context, const ReportRow* row) {
    return static_cast<size_t>(row - context.rows.data());
}

// The cell of (row number, column) in whichever array the run measures by.
uint64_t Cell(const ReportQueryContext& context, size_t row, int32_t column) {
    if (column < 0 || static_cast<uint32_t>(column) >= context.series_in_use) return 0;
    const size_t cell = row * context.series_in_use + static_cast<size_t>(column);
    if (ByVolume(context)) return cell < context.volumes.size() ? context.volumes[cell] : 0;
    return cell < context.times.size() ? context.times[cell] : 0;
}

uint64_t ColumnSum(const ReportQueryContext& context, int32_t column) {
    uint64_t sum = 0;
    for (size_t row = 0; row < context.rows.size(); ++row) sum += Cell(context, row, column);
    return sum;
}

// The cost and baseline items of a line, when the report asks for them.
void AddCostAndBaseline(const ReportQueryContext& context, ItemText& line, uint32_t active_time,
                        uint64_t baseline_volume, uint32_t baseline_time) {
    const console::ReportParams& p = context.params;
    if ((p.Options & report_option::kIncludeCost) != 0) {
        line.Cost(static_cast<double>(active_time) / 3600 * p.Cost, ':');
    }
    if ((p.Options & report_option::kIncludeBaseline) != 0) {
        line.Hex(ByVolume(context) ? baseline_volume : baseline_time, ':');
    }
}

bool AllocateCells(ReportQueryContext& context, bool times, bool volumes) {
    if (AllocateReportCells(context, times, volumes)) return true;
    SendReportError(context, report_error::kNoMemory);
    return false;
}

// ---- Intervals of the per-interval rows

// The start of t's local hour or local day.
DBTime LocalIntervalStart(DBTime t, uint32_t interval) {
    std::tm local = TimeValue(t).GetLocal();
    local.tm_min = 0;
    local.tm_sec = 0;
    if (interval == kSecondsPerDay) {
        local.tm_hour = 0;
        local.tm_isdst = -1;  // midnight may have another offset than t
    }
    // An hour keeps the offset of t, so the repeated hour of an autumn change is itself.
    const std::time_t start = std::mktime(&local);
    return start == static_cast<std::time_t>(-1) ? t : static_cast<DBTime>(start);
}

// The local dates from the day of `first` to the day of `last`, both counted: a day is not
// always 86400 seconds long, so the dates are stepped through.
uint32_t LocalDays(DBTime first, DBTime last) {
    uint32_t days = 1;
    TimeValue day(first);
    while (day.value() < last) {
        const DBTime before = day.value();
        day.NextDay();
        if (day.value() <= before) break;
        if (day.value() <= last) ++days;
    }
    return days;
}

// The end of the interval that starts at s.
DBTime IntervalEnd(const ReportQueryContext& context, DBTime s, uint32_t interval) {
    if (interval == 0) return context.main_query.end;
    if (interval == kSecondsPerDay) {
        TimeValue next(s);
        next.NextDay();
        return next.value();
    }
    return s + interval;
}

DBTime StepInterval(DBTime s, uint32_t interval, bool back) {
    if (interval == kSecondsPerDay) {
        TimeValue day(s);
        if (back) {
            day.PrevDay();
        } else {
            day.NextDay();
        }
        return day.value();
    }
    return back ? s - interval : s + interval;
}

// A share report by category has a series list of its own: the columns by the categories'
// order of names (SortOrder 2) or by their sums, largest first (other orders).
void BuildSeriesList(ReportQueryContext& context) {
    const uint32_t sort_order = context.params.SortOrder;
    const std::vector<uint32_t> keys = ColumnKeys(context);
    context.series_list.clear();
    for (uint32_t c = 0; c < keys.size(); ++c) {
        ReportSeries series;
        series.key = keys[c];
        series.column = static_cast<int32_t>(c);
        if (sort_order == 2) {
            series.value = series.key;
        } else if (sort_order == 3) {
            series.value = ColumnSum(context, series.column);
        }
        context.series_list.push_back(series);
    }
    std::vector<ReportSeries>& list = context.series_list;
    if (sort_order == 2) {
        const CategoryTable& categories = EngineCategoryTable();
        std::stable_sort(list.begin(), list.end(), [&](const ReportSeries& a, const ReportSeries& b) {
            return categories.NameOrder(a.key) < categories.NameOrder(b.key);
        });
    } else {
        std::stable_sort(list.begin(), list.end(), [](const ReportSeries& a, const ReportSeries& b) {
            return a.value > b.value;
        });
    }
    context.has_series_list = true;
}

bool SendIntervalLine(ReportQueryContext& context, DBTime start) {
    const ReportTotals& totals = context.totals;
    ItemText line;
    line.Hex(start, '=').Hex(totals.active_time, ',').Hex(totals.volume, ';');
    AddCostAndBaseline(context, line, totals.active_time, context.baseline_totals.volume,
                       context.baseline_totals.active_time);
    ReplyBuffer buffer(*context.connection);
    if (!buffer.Add(line.view(), flush_at::kIntervalRow)) return false;
    const bool main_destination =
        (context.params.Options & report_option::kShowMainDestination) != 0;
    for (const int32_t column : ColumnOrder(context)) {
        uint64_t top = kNoPartner;
        if (main_destination) {
            uint64_t largest = 0;
            for (size_t row = 0; row < context.rows.size(); ++row) {
                const uint64_t value = Cell(context, row, column);
                if (top == kNoPartner || value > largest) {
                    top = context.rows[row].node;
                    largest = value;
                }
            }
        }
        ItemText item;
        item.Hex(ColumnSum(context, column), ',').Hex(top, ';');
        if (!buffer.Add(item.view(), flush_at::kIntervalRow)) return false;
    }
    buffer.EndLine();
    return buffer.Send();
}

// ---- Events

bool WantedEnd(const ReportQueryContext& context, EndpointID id) {
    if (OtherNodeRows(context)) return IsRemoteID(id);
    return id != kNoNode && !IsRemoteID(id);
}

bool IsListedEvent(ReportQueryContext& context, StatsRecord& record) {
    const console::ReportParams& p = context.params;
    if (record.type != stats_type::kEvent) return false;
    const uint32_t subtype = p.TrafficValue;
    if (subtype == kConnectionEvent && !WantedEnd(context, record.id1) &&
        !WantedEnd(context, record.id2)) {
        return false;
    }
    if (subtype == kNewNodeEvent &&
        !WantedEnd(context, record.id1 != kNoNode ? record.id1 : record.id2)) {
        return false;
    }
    if (p.NodeID != 0 && !MatchesNode(context, record.id1) && !MatchesNode(context, record.id2)) {
        return false;
    }
    if (subtype != 0 && record.subtype != subtype) return false;
    return PassesNodeFilters(context, record);
}

void FillEventRow(const ReportQueryContext& context, const StatsRecord& record, uint32_t interval,
                  ReportRow& row) {
    row.slice = SliceStart(RecordTime(record), interval);
    row.node = kNoNode;
    row.main_destination = -1;
    switch (context.params.TrafficValue) {
        case kConnectionEvent: {
            const bool first_remote = IsRemoteID(record.id1);
            row.node = first_remote ? record.id2 : record.id1;
            row.main_destination = static_cast<int32_t>(first_remote ? record.id1 : record.id2);
            break;
        }
        case kNewNodeEvent:
        case kLoginEvent:
            row.node = record.id1 != kNoNode ? record.id1 : record.id2;
            break;
        default:
            break;
    }
}

}  // namespace

bool SendSitesList(ReportQueryContext& context, bool report_nodes, bool other_nodes) {
    ReplyBuffer buffer(*context.connection);
    const size_t count = (report_nodes ? context.report_nodes.size() : 0) +
                         (other_nodes ? context.other_nodes.size() : 0);
    ItemText header;
    header.Text("Sites=").Hex(count, ';');
    if (!buffer.Add(header.view(), flush_at::kNodeList)) return false;
    if (report_nodes) {
        for (const auto& entry : context.report_nodes) {
            if (!buffer.Add(NodeEntry(context, entry.first, true).view(), flush_at::kNodeList)) {
                return false;
            }
        }
    }
    if (other_nodes) {
        for (const auto& entry : context.other_nodes) {
            if (!buffer.Add(NodeEntry(context, entry.first, false).view(), flush_at::kNodeList)) {
                return false;
            }
        }
    }
    buffer.EndLine();
    return buffer.Send();
}

bool SendTrafficTypes(ReportQueryContext& context) {
    std::vector<uint32_t> keys;
    if (context.has_series_list) {
        for (const ReportSeries& series : context.series_list) keys.push_back(series.key);
    } else {
        for (const auto& [key, column] : context.series_map) {
            if (column >= 0) keys.push_back(key);
        }
    }
    ReplyBuffer buffer(*context.connection);
    ItemText header;
    header.Text("TrafficTypes=").Hex(keys.size(), ';');
    if (!buffer.Add(header.view(), flush_at::kSeriesList)) return false;
    for (const uint32_t key : keys) {
        ItemText item;
        item.Hex(key, ';');
        if (!buffer.Add(item.view(), flush_at::kSeriesList)) return false;
    }
    buffer.EndLine();
    return buffer.Send();
}

void SendTrafficRows(ReportQueryContext& context) {
    if (context.connection == nullptr) return;
    if (!EchoReportParams(context) || !SendSitesList(context, true, true) ||
        !SendTrafficTypes(context)) {
        return;
    }
    const console::ReportParams& p = context.params;
    // Node ids restrict the rows of report nodes to the groups they name; the summary row
    // stands for every node and always counts.
    const bool limited = p.NodeCount != 0 && !OtherNodeRows(context) &&
                         (p.Flags & report_flag::kSummaryRow) == 0;
    std::vector<const ReportRow*> sent;
    for (const ReportRow* row : context.row_order) {
        if (!limited || InNodeList(context, row->node)) sent.push_back(row);
    }
    if (NewestFirst(context)) std::reverse(sent.begin(), sent.end());
    if (!SendRowCount(context, sent.size())) return;

    const bool kinds = p.ColorBy == color_by::kTrafficKind;
    const std::vector<uint32_t> keys = ColumnKeys(context);
    ReplyBuffer buffer(*context.connection);
    for (const ReportRow* row : sent) {
        ItemText line;
        line.Hex(static_cast<uint32_t>(NodeIndex(context, row->node)), '>')
            .Hex(static_cast<uint32_t>(row->main_destination), ':')
            .Hex(row->active_time, ',')
            .Hex(row->volume, ';');
        AddCostAndBaseline(context, line, row->active_time, row->baseline_volume,
                           row->baseline_active_time);
        if (!buffer.Add(line.view(), flush_at::kTrafficRow)) return;
        const size_t number = RowNumber(context, row);
        for (uint32_t column = 0; column < context.series_in_use; ++column) {
            uint64_t value = 0;
            if (kinds) {
                value = keys[column] < row->kind_volumes.size() ? row->kind_volumes[keys[column]] : 0;
            } else {
                value = Cell(context, number, static_cast<int32_t>(column));
            }
            ItemText cell;
            cell.Hex(value, ',');
            if (!buffer.Add(cell.view(), flush_at::kTrafficRow)) return;
        }
        buffer.EndLine();
        if (!buffer.Send()) return;
    }
    CloseReply(context);
}

void SendNodeTable(ReportQueryContext& context) {
    if (context.connection == nullptr) return;
    const bool others = OtherNodeRows(context);
    if (!EchoReportParams(context) || !SendSitesList(context, !others, others)) return;
    CloseReply(context);
}

void SendIntervalRows(ReportQueryContext& context, uint32_t interval) {
    if (context.connection == nullptr) return;
    const bool by_volume = ByVolume(context);
    if (!AllocateCells(context, !by_volume, by_volume)) return;
    if (!EchoReportParams(context) || !SendSitesList(context, true, true)) return;

    const bool back = NewestFirst(context);
    DBTime s = context.main_query.start;
    uint32_t count = 1;
    if (interval != 0) {
        if (!SendTrafficTypes(context)) return;
        const DBTime first = LocalIntervalStart(context.main_query.start, interval);
        const DBTime last = LocalIntervalStart(context.main_query.end, interval);
        const DBTime low = std::min(first, last);
        const DBTime high = std::max(first, last);
        count = interval == kSecondsPerDay ? LocalDays(low, high) : (high - low) / interval + 1;
        s = back ? last : first;
        if (!SendRowCount(context, count)) return;
    }

    for (uint32_t n = 0; n < count; ++n) {
        AggregateRange(context, s, IntervalEnd(context, s, interval));
        if (interval == 0) {
            const console::ReportParams& p = context.params;
            if (p.SortOrder != 1 && p.ColorBy == color_by::kCategory) BuildSeriesList(context);
            if (!SendTrafficTypes(context) || !SendRowCount(context, 1)) return;
        }
        if (!SendIntervalLine(context, s)) return;
        s = StepInterval(s, interval, back);
    }
    CloseReply(context);
}

void SendTimeline(ReportQueryContext& context) {
    if (!AllocateCells(context, true, true)) return;
    const bool reply = context.connection != nullptr;
    if (reply) {
        const bool others = OtherNodeRows(context);
        if (!EchoReportParams(context) || !SendSitesList(context, !others, others) ||
            !SendTrafficTypes(context)) {
            return;
        }
    }
    const uint32_t length = Settings().DBTimeInterval;
    const DBTime first = SliceStart(context.main_query.start, length);
    const DBTime last = std::max(first, SliceStart(context.main_query.end, length));
    const uint32_t count = (last - first) / length + 1;
    const bool back = NewestFirst(context);
    if (reply && !SendRowCount(context, count)) return;

    const size_t rows = context.rows.size();
    const uint32_t columns = context.series_in_use;
    ReportTimeline& kept = context.timeline;
    const bool keep = context.writer != nullptr;
    if (keep) {
        try {
            kept.rows = static_cast<uint32_t>(rows);
            kept.columns = columns;
            kept.starts.clear();
            kept.starts.reserve(count);
            kept.volumes.reserve(count);
            kept.cells.reserve(size_t{count} * rows * columns);
        } catch (const std::exception&) {
            kept = ReportTimeline{};
            SendReportError(context, report_error::kNoMemory);
            return;
        }
    }

    DBTime s = back ? last : first;
    for (uint32_t n = 0; n < count; ++n, s = back ? s - length : s + length) {
        AggregateRange(context, s, s + length);
        if (keep) {
            kept.starts.push_back(s);
            kept.volumes.push_back(context.totals.volume);
            for (const ReportRow* row : context.row_order) {
                const size_t number = RowNumber(context, row);
                for (uint32_t c = 0; c < columns; ++c) {
                    kept.cells.push_back(context.volumes[number * columns + c]);
                }
            }
        }
        if (!reply) continue;
        ItemText line;
        line.Hex(s, '=').Hex(context.totals.active_time, ',').Hex(context.totals.volume, ':');
        ReplyBuffer buffer(*context.connection);
        if (!buffer.Add(line.view(), flush_at::kTimelineRow)) return;
        for (uint32_t c = 0; c < columns; ++c) {
            for (const ReportRow* row : context.row_order) {
                const size_t cell = RowNumber(context, row) * columns + c;
                ItemText item;
                item.Hex(context.times[cell], ',').Hex(context.volumes[cell], ';');
                if (!buffer.Add(item.view(), flush_at::kTimelineRow)) return;
            }
        }
        buffer.EndLine();
        if (!buffer.Send()) return;
    }
    if (reply) CloseReply(context);
}

void SendEventRows(ReportQueryContext& context) {
    const uint32_t interval = Settings().DBTimeInterval;
    size_t filled = 0;
    for (uint32_t i = 0; i < context.main_count && filled < context.rows.size(); ++i) {
        StatsRecord& record = context.main_records[i];
        if (!EventFilter(context, record)) continue;
        FillEventRow(context, record, interval, context.rows[filled++]);
    }
    if (context.connection == nullptr) return;

    if (!EchoReportParams(context) || !SendSitesList(context, true, true) ||
        !SendRowCount(context, filled)) {
        return;
    }
    ReplyBuffer buffer(*context.connection);
    for (size_t i = 0; i < filled; ++i) {
        const ReportRow& row = context.rows[i];
        ItemText item;
        item.Hex(row.slice, ':')
            .Hex(row.node, '-')
            .Char('>')
            .Hex(static_cast<uint32_t>(row.main_destination), ';');
        if (!buffer.Add(item.view(), flush_at::kEventItems)) return;
    }
    if (buffer.Send(true)) context.completed = true;
}

bool EventFilter(ReportQueryContext& context, StatsRecord& record) {
    if (IsRecordClassified(record)) return !IsRecordRejected(record);
    return MarkRecordVerdict(record, IsListedEvent(context, record));
}

void UseTextWriter(ReportQueryContext& context, ReportWriter* writer) {
    context.writer = writer;
    context.connection = nullptr;
}

}  // namespace engine
