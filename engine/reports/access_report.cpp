#include "engine/reports/access_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accesslog/access_log.h"
#include "engine/categories/category_table.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_strings.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/reports/record_classifiers.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_name_compare.h"
#include "engine/reports/report_nodes.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/stats_filter.h"
#include "engine/reports/value_texts.h"
#include "engine/services/console_connection.h"
#include "engine/storage/dao_error_log.h"

namespace engine {
namespace {

using records::AccessLogRecord;

// The source name of this unit's lines in the engine log.
constexpr char kSource[] = "GENREP";

constexpr uint16_t kMailContentType = 11;
constexpr uint16_t kMailSubtype = 25;
constexpr uint32_t kReplyRowSize = 2026;
constexpr size_t kUrlTextSize = 1023;
constexpr size_t kNameLength = 63;
constexpr size_t kShownUrlLength = 60;

// String-table identifiers of the headings.
constexpr unsigned kHeadingCategory = 60;
constexpr unsigned kHeadingName = 64;
constexpr unsigned kHeadingTime = 65;
constexpr unsigned kHeadingVolume = 66;
constexpr unsigned kHeadingUrl = 81;
constexpr unsigned kHeadingSite = 87;
constexpr unsigned kHeadingDuration = 89;
constexpr unsigned kHeadingFirstAccess = 90;
constexpr unsigned kHeadingLastAccess = 91;
constexpr unsigned kHeadingHits = 92;

std::string Cut(std::string_view text, size_t length) {
    return std::string(text.substr(0, length));
}

std::string Heading(unsigned id) { return Cut(EngineStringText(id).value_or(""), kNameLength); }

std::string NameOf(ReportQueryContext& context, EndpointID id) {
    return Cut(GetIDDisplayName(context.names, id), kNameLength);
}

std::string CategoryName(uint32_t category, size_t length) {
    return Cut(EngineCategoryTable().GetName(category).value_or(""), length);
}

// CategoryOf of a row's key.
uint32_t KeyCategory(const AccessLogRecord& row) {
    records::StatsRecord key{};
    key.id1 = row.source;
    key.id2 = row.destination;
    key.type = row.type;
    key.subtype = row.subtype;
    return CategoryOf(key);
}

bool ShowsSiteColumns(const console::ReportParams& p) { return p.SortOrder > 1; }
bool SiteFirst(const console::ReportParams& p) {
    return (p.Flags & report_flag::kOtherNodeRows) != 0;
}
bool DetailLayout(const console::ReportParams& p) { return p.BaseCode != 0; }

void AddColumns(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    const console::ReportParams& p = context.params;
    ReportFieldTexts headings;
    const auto column = [&](int field, const char* format, unsigned heading) {
        writer.AddColumn(format, field);
        headings[field] = Heading(heading);
    };
    const auto site_columns = [&] {
        if (!ShowsSiteColumns(p)) return;
        if (SiteFirst(p)) {
            column(kFieldSite, "%-20s", kHeadingSite);
            column(kFieldCategory, "%-20s", kHeadingCategory);
        } else {
            column(kFieldCategory, "%-20s", kHeadingCategory);
            column(kFieldSite, "%-20s", kHeadingSite);
        }
    };
    if (SiteFirst(p)) {
        site_columns();
        column(kFieldUser, "%-20s", kHeadingName);
    } else {
        column(kFieldUser, "%-20s", kHeadingName);
        site_columns();
    }
    if (DetailLayout(p)) {
        column(kFieldTime, "%-20s", kHeadingTime);
        column(kFieldUrl, "%-30s", kHeadingUrl);
        column(kFieldVolume, "%-10s", kHeadingVolume);
        column(kFieldDuration, "%-10s", kHeadingDuration);
    } else {
        column(kFieldFirstAccess, "%-20s", kHeadingFirstAccess);
        column(kFieldLastAccess, "%-30s", kHeadingLastAccess);
        column(kFieldHits, "%-10s", kHeadingHits);
        column(kFieldVolume, "%-10s", kHeadingVolume);
    }
    writer.WriteHeader(headings);
}

// ---- The sort.

int CompareNodes(ReportQueryContext& context, EndpointID a, EndpointID b) {
    if (a == b) return 0;
    return CompareNamesNoCase(GetIDDisplayName(context.names, a),
                              GetIDDisplayName(context.names, b));
}

int CompareNumbers(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareCategories(uint32_t a, uint32_t b) {
    if (a == b) return 0;
    const CategoryTable& table = EngineCategoryTable();
    const int32_t x = table.NameOrder(a);
    const int32_t y = table.NameOrder(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The first difference of the keys of SortOrder decides.
int CompareEntries(ReportQueryContext& context, uint32_t sort_order, const AccessReportEntry& a,
                   const AccessReportEntry& b) {
    const AccessLogRecord& x = a.record;
    const AccessLogRecord& y = b.record;
    int c = 0;
    switch (sort_order) {
        case 1:
            c = CompareNodes(context, x.source, y.source);
            break;
        case 2:
            c = CompareNodes(context, x.source, y.source);
            if (c == 0) c = CompareCategories(a.category, b.category);
            if (c == 0) c = CompareNodes(context, x.destination, y.destination);
            break;
        case 3:
            c = CompareNodes(context, x.source, y.source);
            if (c == 0) c = CompareNodes(context, x.destination, y.destination);
            break;
        case 4:
            c = CompareNodes(context, x.destination, y.destination);
            if (c == 0) c = CompareNodes(context, x.source, y.source);
            break;
        case 5:
            c = CompareCategories(a.category, b.category);
            if (c == 0) c = CompareNodes(context, x.destination, y.destination);
            if (c == 0) c = CompareNodes(context, x.source, y.source);
            break;
        default:
            return 0;
    }
    return c != 0 ? c : CompareNumbers(x.time, y.time);
}

// ---- The rows.

bool ReadRows(ReportQueryContext& context, UrlDataRecordset& rows,
              std::vector<AccessReportEntry>& entries) {
    // A failed end-of-rows test is logged by the recordset and answers "not at the end": the row
    // is read, and a broken recordset then fails on its move.
    while (!rows.IsEOF()) {
        try {
            if (!IsMailAccessRow(rows.GetType(), rows.GetSubtype())) {
                AccessLogRecord row = rows.ReadRecord();
                uint32_t traffic_type = 0;
                if (AccessRowFilter(context, row, false, &traffic_type)) {
                    AddReportNode(context, row.source);
                    AddReportNode(context, row.destination);
                    entries.push_back(AccessReportEntry{row, KeyCategory(row)});
                }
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
    return true;
}

bool SendRow(ReportQueryContext& context, const AccessLogRecord& row) {
    char text[kReplyRowSize];
    const int length = std::snprintf(text, sizeof text, "%X,%X,%X,%X,%X,%s\n", row.time, row.source,
                                     row.destination, static_cast<uint32_t>(row.volume),
                                     static_cast<uint32_t>(row.duration), AccessUrlText(row).c_str());
    const size_t size = std::min(static_cast<size_t>(std::max(length, 0)), sizeof text - 1);
    return SendFrame(*context.connection, std::string_view(text, size), false);
}

// The texts of one entry, as both layouts start from them.
struct EntryTexts {
    std::string source;
    std::string site;
    std::string category;
};

void WriteDetailLine(ReportQueryContext& context, const AccessReportEntry& entry,
                     const AccessReportEntry* before) {
    const console::ReportParams& p = context.params;
    const AccessLogRecord& row = entry.record;
    EntryTexts t{NameOf(context, row.source), NameOf(context, row.destination),
                 CategoryName(entry.category, 49)};
    if (before != nullptr) {
        const bool same_source = before->record.source == row.source;
        const bool same_site = before->record.destination == row.destination;
        const bool same_category = before->category == entry.category;
        switch (p.SortOrder) {
            case 1:
            case 3:
                if (same_source) t.source.clear();
                break;
            case 2:
                if (same_site) {
                    t.site.clear();
                    if (same_category) {
                        t.category.clear();
                        if (same_source) t.source.clear();
                    }
                }
                break;
            case 4:
                if (same_site) t.site.clear();
                break;
            case 5:
                if (same_category) {
                    t.category.clear();
                    if (same_source) {
                        t.source.clear();
                        if (same_site) t.site.clear();
                    }
                }
                break;
            default:
                break;
        }
    }
    ReportFieldTexts texts;
    texts[kFieldUser] = t.source;
    if (ShowsSiteColumns(p)) {
        texts[kFieldCategory] = t.category;
        texts[kFieldSite] = t.site;
    }
    texts[kFieldTime] = LocalTimeText(row.time, 19);
    texts[kFieldVolume] = FormatKB(static_cast<uint32_t>(row.volume));
    texts[kFieldDuration] = FormatDuration(static_cast<uint32_t>(row.duration));
    std::string url = AccessUrlText(row);
    if (url.size() > kShownUrlLength) url = url.substr(0, kShownUrlLength) + "...";
    texts[kFieldUrl] = url;
    context.writer->WriteRow(texts);
}

// A run of the summary layout: consecutive entries with one source and destination.
struct AccessRun {
    EndpointID source = 0;
    EndpointID destination = 0;
    uint32_t category = 0;
    DBTime first = 0;
    DBTime last = 0;
    long hits = 0;
    // 64 bits: a run of a few large accesses passes 4 GB.
    uint64_t volume = 0;
};

class SummaryLines {
  public:
    explicit SummaryLines(ReportQueryContext& context) : context_(context) {}

    void Add(const AccessReportEntry& entry) {
        const AccessLogRecord& row = entry.record;
        if (pending_ && (run_.source != row.source || run_.destination != row.destination)) {
            Write();
        }
        if (!pending_) {
            run_ = AccessRun{row.source, row.destination, entry.category, row.time, row.time, 0, 0};
            pending_ = true;
        }
        run_.last = row.time;
        ++run_.hits;
        run_.volume += static_cast<uint32_t>(row.volume);
    }

    void Finish() {
        if (pending_) Write();
    }

  private:
    void Write() {
        const console::ReportParams& p = context_.params;
        const bool site_first = SiteFirst(p);
        ReportFieldTexts texts;
        texts[kFieldUser] = NameOf(context_, run_.source);
        if (written_ && ShowsSiteColumns(p) && !site_first && run_.source == last_.source) {
            texts[kFieldUser] = " ";
        }
        if (ShowsSiteColumns(p)) {
            texts[kFieldSite] = NameOf(context_, run_.destination);
            if (written_ && site_first && run_.destination == last_.destination) {
                texts[kFieldSite] = " ";
            }
            texts[kFieldCategory] = CategoryName(run_.category, kNameLength);
            const bool same_node = site_first ? run_.destination == last_.destination
                                              : run_.source == last_.source;
            if (written_ && run_.category == last_.category && same_node) {
                texts[kFieldCategory] = " ";
            }
        }
        texts[kFieldFirstAccess] = LocalTimeText(run_.first, kNameLength);
        texts[kFieldLastAccess] = LocalTimeText(run_.last, kNameLength);
        texts[kFieldHits] = std::to_string(run_.hits);
        texts[kFieldVolume] = FormatKB(run_.volume);
        context_.writer->WriteRow(texts);
        last_ = run_;
        written_ = true;
        pending_ = false;
    }

    ReportQueryContext& context_;
    AccessRun run_;
    AccessRun last_;
    bool pending_ = false;
    bool written_ = false;
};

// Sends or writes the entries in order; false when a send failed.
bool OutputEntries(ReportQueryContext& context, const std::vector<const AccessReportEntry*>& order) {
    const bool detail = DetailLayout(context.params);
    SummaryLines summary(context);
    const AccessReportEntry* before = nullptr;
    for (const AccessReportEntry* entry : order) {
        if (context.connection != nullptr) {
            if (!SendRow(context, entry->record)) return false;
        } else if (context.writer != nullptr) {
            if (detail) {
                WriteDetailLine(context, *entry, before);
            } else {
                summary.Add(*entry);
            }
        }
        before = entry;
    }
    if (context.connection == nullptr && context.writer != nullptr && !detail) summary.Finish();
    return true;
}

// The report after the echo and the header: false on any failure.
bool CollectAndOutput(ReportQueryContext& context, bool echoed) {
    const console::ReportParams& p = context.params;
    uint32_t start = static_cast<uint32_t>(p.Since);
    uint32_t stop = static_cast<uint32_t>(p.Until);
    if (!echoed) RequestedAccessRange(context, &start, &stop);

    std::vector<AccessReportEntry> entries;
    {
        UrlDataRecordset rows;
        if (!RunQueryAccessLog(start, stop, p.NodeID, rows)) return false;
        if (!ReadRows(context, rows, entries)) return false;
    }
    if (context.connection != nullptr && !SendSitesList(context, true, true)) return false;

    std::vector<const AccessReportEntry*> order;
    order.reserve(entries.size());
    for (const AccessReportEntry& entry : entries) order.push_back(&entry);
    if (p.SortOrder != 0 && order.size() >= 2) SortAccessEntries(context, order);
    if (!OutputEntries(context, order)) return false;

    if (context.connection != nullptr) return SendFrame(*context.connection, "\n", true);
    return true;
}

}  // namespace

bool IsMailAccessRow(uint16_t type, uint16_t subtype) {
    return type == kMailContentType ||
           ((type == stats_type::kTcp || type == stats_type::kUdp) && subtype == kMailSubtype);
}

bool AccessRowFilter(ReportQueryContext& context, records::AccessLogRecord& row, bool want_type,
                     uint32_t* traffic_type, bool test_url) {
    const console::ReportParams& p = context.params;
    const uint32_t stored = want_type ? TrafficTypeOf(row.type, row.subtype) : 0;
    if (traffic_type != nullptr) *traffic_type = stored;

    if (test_url && row.url[0] == '\0') return false;
    if (p.NodeID != 0 && !MatchesNode(context, row.source) &&
        !MatchesNode(context, row.destination)) {
        return false;
    }
    const bool inverted = (p.Flags & report_flag::kInvertFilter) != 0;
    const uint32_t v = p.TrafficValue;
    switch (p.TrafficKind) {
        case traffic_kind::kApplication:
            if (v != traffic_kind::kAnyApplication) {
                const uint32_t type = want_type ? stored : TrafficTypeOf(row.type, row.subtype);
                if ((type != v) != inverted) return false;
            }
            break;
        case traffic_kind::kCategory:
            if ((Identities().GetIDCategory(row.destination) != v) != inverted) return false;
            break;
        case traffic_kind::kRating:
            if (EngineCategoryTable().GetRating(Identities().GetIDCategory(row.destination)) != v) {
                return false;
            }
            break;
        default:
            break;
    }
    if (GroupOf(context, row.source) == kNodeFilterGroup) return false;
    if (p.NodeCount != 0 && !InNodeList(context, row.source)) return false;
    if ((p.Flags & report_flag::kGroupReport) != 0) {
        const EndpointID group = GroupOf(context, row.source);
        if (group != 0) row.source = group;
    }
    if ((p.Options & report_option::kExcludeIntranet) != 0 && !IsRemoteID(row.source) &&
        !IsRemoteID(row.destination)) {
        return false;
    }
    if (want_type && (p.Options & report_option::kNoType0) != 0 && stored == 0) return false;
    return true;
}

void SortAccessEntries(ReportQueryContext& context, std::vector<const AccessReportEntry*>& entries) {
    const uint32_t sort_order = context.params.SortOrder;
    // SortOrder 6 and up have no sort mode: the query's order stands.
    if (sort_order < 1 || sort_order > 5) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const AccessReportEntry* a, const AccessReportEntry* b) {
                         return CompareEntries(context, sort_order, *a, *b) < 0;
                     });
}

std::string AccessUrlText(const records::AccessLogRecord& row) {
    const std::string_view stored(row.url, strnlen(row.url, sizeof row.url));
    std::string text;
    if (!stored.empty() && stored.front() == '/') {
        char user[kNameLength + 1] = {};
        char machine[kNameLength + 1] = {};
        Identities().GetIDNames(row.destination, user, sizeof user, machine, sizeof machine);
        text = "http://";
        text += machine;
        text += stored;
        if (text.size() > kUrlTextSize) text.resize(kUrlTextSize);
    } else {
        text = stored;
    }
    const size_t line_feed = text.find('\n');
    if (line_feed != std::string::npos) text.resize(line_feed);
    return text;
}

std::string LocalTimeText(DBTime t, size_t length) {
    const std::tm local = TimeValue(t).GetLocal();
    char text[128];
    const size_t size = std::strftime(text, sizeof text, "%c", &local);
    return std::string(text, std::min(size, length));
}

void RequestedAccessRange(const ReportQueryContext& context, uint32_t* start, uint32_t* stop) {
    const console::ReportParams& p = context.params;
    const int64_t now = GetTimeNow();
    int64_t since = p.Since;
    int64_t until = p.Until;
    if (until == 0) {
        until = now;
        // An absolute Since stays as it is: counting it from now would run past the clock.
        if (since <= 0) since += now;
    } else {
        if (until < 0) until += now;
        if (since < 0) since += now;
    }
    *start = static_cast<uint32_t>(since);
    *stop = static_cast<uint32_t>(until);
}

void RunAccessReport(ReportQueryContext& context) {
    bool echoed = false;
    if (context.connection != nullptr) {
        echoed = EchoReportParams(context);
        if (!echoed) {
            if (context.writer != nullptr) AddColumns(context);
            return;
        }
    }
    if (context.writer != nullptr) AddColumns(context);
    bool done = false;
    try {
        done = CollectAndOutput(context, echoed);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    FinishReportRun(context, done);
}

}  // namespace engine
