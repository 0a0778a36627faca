#include "engine/reports/performance_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/accesslog/access_log.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_strings.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/access_report.h"
#include "engine/reports/format_id_name.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_lock.h"
#include "engine/reports/report_name_compare.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/value_texts.h"
#include "engine/services/console_connection.h"
#include "engine/storage/dao_error_log.h"

namespace engine {
namespace {

using records::AccessLogRecord;

constexpr char kSource[] = "GENREP";
constexpr size_t kReplyRowSize = 2026;
constexpr size_t kNameLength = 63;

// BaseCode: the layouts.
constexpr uint32_t kPerNode = 5;
constexpr uint32_t kDetail = 6;
constexpr uint32_t kTotalsOnly = 7;

// String-table identifiers of the headings.
constexpr unsigned kHeadingName = 64;
constexpr unsigned kHeadingTime = 65;
constexpr unsigned kHeadingVolume = 66;
constexpr unsigned kHeadingSite = 87;
constexpr unsigned kHeadingDuration = 89;
constexpr unsigned kHeadingApplication = 106;
constexpr unsigned kHeadingErrorVolume = 107;
constexpr unsigned kHeadingErrorShare = 108;
constexpr unsigned kHeadingThroughput = 109;
constexpr unsigned kHeadingUsers = 111;

// The columns of the node list's sort that are numbers; SortOrder 0-9 sorts by name and any
// other code by Time.
constexpr uint32_t kByThroughput = 10;
constexpr uint32_t kByVolume = 30;
constexpr uint32_t kByDataVolume = 40;
constexpr uint32_t kByOverhead = 50;
constexpr uint32_t kByErrorVolume = 60;
constexpr uint32_t kByErrorShare = 70;
constexpr uint32_t kLastNameColumn = 9;

using EntryKey = std::tuple<uint32_t, uint32_t, uint32_t>;  // node, application, peer

struct KeyOrder {
    const ReportSharedState* shared;
    bool operator()(const PerformanceKey& a, const PerformanceKey& b) const {
        return PerformanceKeyLess(a, b, shared->sort_descending);
    }
};

// What one run collects.
struct Collections {
    std::map<EntryKey, PerformanceRow> entries;
    std::vector<PerformanceRow> node_list;
};

std::string Cut(std::string_view text, size_t length) {
    return std::string(text.substr(0, length));
}

std::string Heading(unsigned id) { return Cut(EngineStringText(id).value_or(""), kNameLength); }

bool SitesAreNodes(const console::ReportParams& p) {
    return (p.Flags & report_flag::kOtherNodeRows) != 0;
}

void AddColumns(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    const console::ReportParams& p = context.params;
    ReportFieldTexts headings;
    const auto column = [&](int field, const char* format, unsigned heading) {
        writer.AddColumn(format, field);
        headings[field] = Heading(heading);
    };
    const unsigned node_heading = SitesAreNodes(p) ? kHeadingSite : kHeadingName;
    switch (p.BaseCode) {
        case kDetail:
            column(kFieldTime, "%-20s", kHeadingTime);
            if (SitesAreNodes(p)) {
                column(kFieldSite, "%-20s", kHeadingSite);
                column(kFieldUser, "%-30s", kHeadingName);
            } else {
                column(kFieldUser, "%-30s", kHeadingName);
                column(kFieldSite, "%-20s", kHeadingSite);
            }
            column(kFieldApplication, "%-20s", kHeadingApplication);
            column(kFieldVolume, "%-10s", kHeadingVolume);
            column(kFieldDuration, "%-10s", kHeadingDuration);
            column(kFieldErrVolume, "%-10s", kHeadingErrorVolume);
            column(kFieldErrVolPercent, "%-10s", kHeadingErrorShare);
            break;
        case kTotalsOnly:
            column(kFieldUser, "%-30s", node_heading);
            if (SitesAreNodes(p)) {
                column(kFieldVolume, "%-10s", kHeadingVolume);
                column(kFieldSubcount, "%-10s", kHeadingUsers);
            } else {
                column(kFieldPerformance, "%-10s", kHeadingThroughput);
                column(kFieldVolume, "%-10s", kHeadingVolume);
                column(kFieldErrVolume, "%-10s", kHeadingErrorVolume);
                column(kFieldErrVolPercent, "%-10s", kHeadingErrorShare);
            }
            break;
        default:
            column(kFieldUser, "%-30s", node_heading);
            column(kFieldPerformance, "%-10s", kHeadingThroughput);
            column(kFieldApplication, "%-20s", kHeadingApplication);
            column(kFieldVolume, "%-10s", kHeadingVolume);
            column(kFieldErrVolume, "%-10s", kHeadingErrorVolume);
            column(kFieldErrVolPercent, "%-10s", kHeadingErrorShare);
            break;
    }
    writer.WriteHeader(headings);
}

// ---- Collection.

// One access of the access log into the entry map or, for the detail layout, the node list.
void CollectAccess(ReportQueryContext& context, const AccessLogRecord& row, uint32_t traffic_type,
                   Collections& collections) {
    const console::ReportParams& p = context.params;
    EndpointID node = row.source;
    EndpointID peer = row.destination;
    if (IsRemoteID(node) && !IsRemoteID(peer)) std::swap(node, peer);
    if (SitesAreNodes(p) && p.BaseCode != kDetail) std::swap(node, peer);
    if ((p.Options & report_option::kShowMainDestination) == 0) peer = 0;
    const uint32_t application = p.BaseCode == kTotalsOnly ? 0 : traffic_type;

    const EntryKey key{node, application, peer};
    if (const auto it = collections.entries.find(key); it != collections.entries.end()) {
        it->second.volume += static_cast<uint32_t>(row.volume);
        it->second.duration += static_cast<uint32_t>(row.duration);
        return;
    }
    if ((p.Flags & report_flag::kSummaryRow) == 0) {
        AddReportNode(context, node);
        if (peer != 0) AddReportNode(context, peer);
    }
    PerformanceRow entry;
    entry.time = row.time;
    entry.node = node;
    entry.peer = peer;
    entry.application = application;
    entry.duration = static_cast<uint32_t>(row.duration);
    entry.volume = static_cast<uint32_t>(row.volume);
    if (p.BaseCode == kDetail) {
        collections.node_list.push_back(entry);
    } else {
        collections.entries.emplace(key, entry);
    }
}

// False when the query or the reading of its rows failed (logged).
bool CollectFromAccessLog(ReportQueryContext& context, Collections& collections) {
    const console::ReportParams& p = context.params;
    uint32_t start = 0;
    uint32_t stop = 0;
    RequestedAccessRange(context, &start, &stop);
    UrlDataRecordset rows;
    if (!RunQueryAccessLog(start, stop, p.NodeID, rows)) return false;
    if ((p.Flags & report_flag::kSummaryRow) != 0) {
        context.report_nodes.emplace(kTotalRowValue, 0);
        context.other_nodes.emplace(kTotalRowValue, 0);
    }
    const bool want_type = p.BaseCode != kTotalsOnly;
    uint32_t counted = 0;
    // A failed end-of-rows test is logged by the recordset and answers "not at the end".
    while (!rows.IsEOF()) {
        try {
            AccessLogRecord row{};
            rows.ReadIDs(row);
            uint32_t traffic_type = 0;
            // The URL is not read here, so it is not a reason to leave a row out.
            if (AccessRowFilter(context, row, want_type, &traffic_type, false)) {
                rows.ReadCounters(row);
                ++counted;
                CollectAccess(context, row, traffic_type, collections);
            }
        } catch (const ComError& e) {
            LogComError(kSource, __LINE__, e);
            return false;
        }
        const HRESULT hr = rows->MoveNext();
        if (hr != platform::dao::kOk) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
    }
    WriteLog("nCount=" + std::to_string(counted));
    NumberReportNodes(context);
    return true;
}

void CollectFromStatistics(ReportQueryContext& context, Collections& collections) {
    const console::ReportParams& p = context.params;
    const bool main_destination = (p.Options & report_option::kShowMainDestination) != 0;
    for (const ReportRow* row : context.row_order) {
        if (row == nullptr) continue;
        const EndpointID peer = main_destination && row->main_destination != -1
                                    ? NodeAtIndex(context, row->main_destination)
                                    : 0;
        const EntryKey key{row->node, 0, peer};
        if (collections.entries.count(key) != 0) continue;
        // The totals are cut to the widths the console reads.
        PerformanceRow entry;
        entry.node = row->node;
        entry.peer = peer;
        entry.duration = row->active_time;
        entry.volume = static_cast<uint32_t>(row->volume);
        entry.data_volume = static_cast<uint32_t>(row->kind_volumes[0]);
        entry.overhead_volume = static_cast<uint32_t>(row->kind_volumes[1]);
        entry.error_volume = static_cast<uint32_t>(row->kind_volumes[2]);
        entry.units = static_cast<uint16_t>(row->count_a + row->count_b);
        entry.units_b = static_cast<uint16_t>(row->count_b);
        collections.entries.emplace(key, entry);
    }
}

// ---- Aggregation and the node list's sort.

using RowSet = std::multimap<PerformanceKey, PerformanceRow, KeyOrder>;

void Aggregate(ReportQueryContext& context, Collections& c, RowSet& set) {
    const console::ReportParams& p = context.params;
    if (p.BaseCode != kDetail) {
        // Entries of one node and application: the application row, with the partner that
        // moved the most.
        const auto flush_group = [&](PerformanceRow& group) {
            ComputePerformance(group);
            set.emplace(PerformanceKey{group.node, PerformanceSortValue(group, p.SortOrder)}, group);
        };
        PerformanceRow group;
        uint32_t largest = 0;
        bool open = false;
        for (const auto& [key, entry] : c.entries) {
            if (open && (entry.node != group.node || entry.application != group.application)) {
                flush_group(group);
                open = false;
            }
            if (!open) {
                group = entry;
                group.count = 1;
                largest = entry.volume;
                open = true;
                continue;
            }
            if (entry.volume > largest) {
                group.peer = entry.peer;
                largest = entry.volume;
            }
            group.volume += entry.volume;
            group.data_volume += entry.data_volume;
            group.overhead_volume += entry.overhead_volume;
            group.error_volume += entry.error_volume;
            group.units = static_cast<uint16_t>(group.units + entry.units);
            group.units_b = static_cast<uint16_t>(group.units_b + entry.units_b);
            group.count = static_cast<uint16_t>(group.count + 1);
        }
        if (open) flush_group(group);
        c.entries.clear();

        // The rows of one node: its total row.
        PerformanceRow total;
        open = false;
        for (const auto& [key, row] : set) {
            if (open && row.node != total.node) {
                ComputePerformance(total);
                c.node_list.push_back(total);
                open = false;
            }
            if (!open) {
                total = row;
                open = true;
                continue;
            }
            total.volume += row.volume;
            total.data_volume += row.data_volume;
            total.overhead_volume += row.overhead_volume;
            total.error_volume += row.error_volume;
            total.count = static_cast<uint16_t>(total.count + row.count);
            total.units = static_cast<uint16_t>(total.units + row.units);
            total.units_b = static_cast<uint16_t>(total.units_b + row.units_b);
        }
        if (open) {
            ComputePerformance(total);
            c.node_list.push_back(total);
        }
    }
    if (p.BaseCode == kTotalsOnly) set.clear();
    for (const PerformanceRow& row : c.node_list) {
        set.emplace(PerformanceKey{row.node, kTotalRowValue}, row);
    }
}

// The value of the sort column of a number column.
uint32_t ColumnValue(const PerformanceRow& row, uint32_t column) {
    switch (column) {
        case kByThroughput:
            return row.throughput;
        case kByVolume:
            return row.volume;
        case kByDataVolume:
            return row.data_volume;
        case kByOverhead:
            return row.overhead_volume;
        case kByErrorVolume:
            return row.error_volume;
        case kByErrorShare:
            return row.error_pct;
        default:
            return row.time;
    }
}

// A node-list row with its sort key.
struct SortItem {
    const PerformanceRow* row = nullptr;
    std::string name;
    uint32_t value = 0;
};

void MergeSort(std::vector<SortItem>& items, size_t begin, size_t end, bool by_name,
               std::vector<SortItem>& scratch) {
    if (end - begin < 2) return;
    const size_t middle = begin + (end - begin) / 2;
    MergeSort(items, begin, middle, by_name, scratch);
    MergeSort(items, middle, end, by_name, scratch);
    MergePerformanceRows(
        items, begin, middle, end,
        [by_name](const SortItem& a, const SortItem& b) {
            return by_name ? CompareNamesNoCase(a.name, b.name) < 0 : a.value < b.value;
        },
        scratch);
}

// The node list in the order of the shared sort column and direction.
std::vector<const PerformanceRow*> SortedNodeList(const Collections& c,
                                                  const ReportSharedState& shared) {
    const bool by_name = shared.sort_column <= kLastNameColumn;
    std::vector<SortItem> items;
    items.reserve(c.node_list.size());
    for (const PerformanceRow& row : c.node_list) {
        SortItem item;
        item.row = &row;
        if (by_name) {
            char name[kNameLength + 1] = {};
            FormatIDName(row.node, name, sizeof name);
            item.name = name;
        } else {
            item.value = ColumnValue(row, shared.sort_column);
        }
        items.push_back(std::move(item));
    }
    if (items.size() >= 2) {
        std::vector<SortItem> scratch(items.size());
        MergeSort(items, 0, items.size(), by_name, scratch);
        // Descending reverses the whole order, rows of equal keys included.
        if (shared.sort_descending) std::reverse(items.begin(), items.end());
    }
    std::vector<const PerformanceRow*> order;
    order.reserve(items.size());
    for (const SortItem& item : items) order.push_back(item.row);
    return order;
}

// ---- Output.

std::string NameOf(ReportQueryContext& context, EndpointID id) {
    return Cut(GetIDDisplayName(context.names, id), kNameLength);
}

std::string ApplicationName(uint32_t application) {
    const auto& types = TheTrafficTypes().types();
    return application < types.size() ? Cut(types[application].name, kNameLength) : std::string();
}

bool SendRow(ReportQueryContext& context, const PerformanceRow& row) {
    const uint32_t numbers[] = {
        row.time == 0 ? 1u : row.time,
        static_cast<uint32_t>(NodeIndex(context, row.node)),
        static_cast<uint32_t>(NodeIndex(context, row.peer)),
        row.application,
        row.duration,
        row.throughput,
        row.volume,
        row.data_volume,
        row.overhead_volume,
        row.error_volume,
        row.count,
        row.units,
        row.unit_size,
        row.units_b,
        row.error_pct,
    };
    std::string text;
    char number[16];
    for (const uint32_t n : numbers) {
        std::snprintf(number, sizeof number, "%X,", n);
        text += number;
    }
    text.back() = '\n';
    if (text.size() > kReplyRowSize) text.resize(kReplyRowSize);
    return SendFrame(*context.connection, text, false);
}

void WriteRow(ReportQueryContext& context, const PerformanceRow& row, bool names) {
    ReportFieldTexts texts;
    texts[kFieldTime] = LocalTimeText(row.time, kNameLength);
    texts[kFieldApplication] = ApplicationName(row.application);
    texts[kFieldPerformance] = std::to_string(row.throughput);
    texts[kFieldVolume] = FormatKB(row.volume);
    texts[kFieldDuration] = FormatDuration(row.duration);
    texts[kFieldErrVolume] = FormatKB(row.error_volume);
    texts[kFieldErrVolPercent] = std::to_string(row.error_pct) + "%";
    texts[kFieldSubcount] = std::to_string(row.count);
    if (names) {
        texts[kFieldUser] = NameOf(context, row.node);
        texts[kFieldSite] = NameOf(context, row.peer);
    }
    context.writer->WriteRow(texts);
}

// False when a send failed.
bool Output(ReportQueryContext& context, const Collections& c, const RowSet& set,
            const ReportSharedState& shared) {
    const console::ReportParams& p = context.params;
    const std::vector<const PerformanceRow*> order = SortedNodeList(c, shared);

    size_t budget = set.size();
    if (p.MaxRow != 0 && p.MaxRow < budget) budget = p.MaxRow;
    if (context.connection != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "Rows:%zX\n", budget);
        if (!SendFrame(*context.connection, text, false)) return false;
    }

    // The set's rows by node, in the set's order.
    std::map<EndpointID, std::vector<const PerformanceRow*>> by_node;
    for (const auto& [key, row] : set) by_node[key.node].push_back(&row);

    // In the detail layout several entries of the list name one node: its rows go out once, at
    // its first entry.
    std::set<EndpointID> written;
    for (const PerformanceRow* node_row : order) {
        if (budget == 0) break;
        if (!written.insert(node_row->node).second) continue;
        const auto rows = by_node.find(node_row->node);
        if (rows == by_node.end()) continue;
        bool first = true;
        for (const PerformanceRow* row : rows->second) {
            if (budget == 0) break;
            if (context.connection != nullptr) {
                if (!SendRow(context, *row)) return false;
            } else if (context.writer != nullptr) {
                WriteRow(context, *row, p.BaseCode != kPerNode || first);
            }
            first = false;
            --budget;
        }
    }
    return true;
}

// The report after its header; false on any failure.
bool Run(ReportQueryContext& context, bool from_statistics) {
    Collections c;
    if (!from_statistics && !CollectFromAccessLog(context, c)) return false;
    if (context.connection != nullptr &&
        (!EchoReportParams(context) || !SendSitesList(context, true, true))) {
        return false;
    }
    if (from_statistics) CollectFromStatistics(context, c);

    bool sent = true;
    {
        ScopedLock<ReportLockSection> held(ReportLock());
        ReportSharedState& shared = SharedReportState(held);
        shared.sort_column = context.params.SortOrder;
        shared.sort_descending = (context.params.Flags & report_flag::kDescending) != 0;
        RowSet set(KeyOrder{&shared});
        Aggregate(context, c, set);
        sent = Output(context, c, set, shared);
    }
    if (!sent) return false;
    if (context.connection != nullptr) return SendFrame(*context.connection, "\n", true);
    return true;
}

}  // namespace

void ComputePerformance(PerformanceRow& row) {
    if (row.duration == 0) row.duration = 1;
    row.throughput = row.data_volume / row.duration;
    if (row.units == 0) row.units = 1;
    row.unit_size = static_cast<uint16_t>(row.volume / row.units);
    if (row.volume == 0) row.volume = 1;
    const uint32_t share = row.error_volume * 200u / row.volume;
    row.error_pct = static_cast<uint16_t>(static_cast<uint16_t>(share + 1) / 2);
}

uint32_t PerformanceSortValue(const PerformanceRow& row, uint32_t sort_order) {
    switch (sort_order) {
        case 2:
            return row.volume;
        case 3:
            return row.throughput;
        default:
            return row.application;
    }
}

bool PerformanceKeyLess(const PerformanceKey& a, const PerformanceKey& b, bool descending) {
    if (a.node != b.node) return a.node < b.node;
    if (a.value == b.value) return false;
    if (a.value == kTotalRowValue) return false;
    if (b.value == kTotalRowValue) return true;
    return descending ? a.value > b.value : a.value < b.value;
}

void RunPerformanceReport(ReportQueryContext& context, bool from_statistics) {
    if (context.writer != nullptr) AddColumns(context);
    bool done = false;
    try {
        done = Run(context, from_statistics);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    FinishReportRun(context, done);
}

}  // namespace engine
