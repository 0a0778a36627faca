#include "engine/reports/mail_report.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>

#include "engine/accesslog/access_log.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"
#include "engine/core/time_now.h"
#include "engine/identity/endpoint_id.h"
#include "engine/reports/mail_rows.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/stats_filter.h"
#include "engine/reports/value_texts.h"
#include "engine/services/console_connection.h"
#include "engine/storage/dao_error_log.h"

namespace engine {
namespace {

constexpr char kSource[] = "GENREP";
constexpr uint16_t kMailType = 11;
// A text line shows the first characters of an address.
constexpr size_t kTextAddressMax = 63;

// The headings and column formats of a text report, by BaseCode and Flags.
void AddTextColumns(ReportWriter& writer, uint32_t base_code, uint32_t flags, bool with_subject) {
    ReportFieldTexts headings;
    const auto heading = [&headings](int field, unsigned id) {
        headings[field] = std::string(EngineStringText(id).value_or(""));
    };
    if (base_code == 4) {
        const bool site_first = (flags & report_flag::kOtherNodeRows) != 0;
        if (site_first) writer.AddColumn("%-20s", kFieldSite);
        writer.AddColumn("%-30s", kFieldUser);
        if (!site_first) writer.AddColumn("%-20s", kFieldSite);
        heading(kFieldUser, 64);   // "Name"
        heading(kFieldSite, 94);   // "Recipient"
        if (with_subject) {
            writer.AddColumn("%30s", kFieldSubject);
            heading(kFieldSubject, 116);  // "Subject"
        }
        writer.AddColumn("%-20s", kFieldTime);
        writer.AddColumn("%-10s", kFieldVolume);
        writer.AddColumn("%-10s", kFieldDuration);
        heading(kFieldTime, 65);      // "Time"
        heading(kFieldVolume, 66);    // "Volume"
        heading(kFieldDuration, 89);  // "Duration"
    } else {
        writer.AddColumn("%-30s", kFieldUser);
        writer.AddColumn("%-20s", kFieldHits);
        writer.AddColumn("%-20s", kFieldAny);
        writer.AddColumn("%-20s", kFieldVolume);
        heading(kFieldUser, base_code == 3 ? 103 : 64);  // "Remote User" or "Name"
        heading(kFieldHits, 95);                         // "Email Out"
        heading(kFieldAny, 96);                          // "Email In"
        heading(kFieldVolume, 66);                       // "Volume"
    }
    writer.WriteHeader(headings);
}

std::string TextAddress(std::optional<std::string_view> text) {
    if (!text || text->empty()) return " ";
    return std::string(text->substr(0, kTextAddressMax));
}

std::string LocalTimeText(DBTime t) {
    const std::tm local = TimeValue(t).GetLocal();
    char text[64];
    const size_t n = std::strftime(text, sizeof text, "%c", &local);
    return std::string(text, n);
}

void WriteTextLine(ReportWriter& writer, const MailEntry& entry,
                   std::optional<std::string_view> from, std::optional<std::string_view> to) {
    ReportFieldTexts texts;
    texts[kFieldUser] = TextAddress(from);
    texts[kFieldSite] = TextAddress(to);
    texts[kFieldSubject] = entry.subject.empty() ? std::string(" ") : entry.subject;
    texts[kFieldTime] = LocalTimeText(entry.time);
    texts[kFieldVolume] = FormatKB(entry.volume);
    texts[kFieldDuration] = FormatDuration(entry.duration);
    texts[kFieldHits] = std::to_string(static_cast<int>(entry.count_a));
    texts[kFieldAny] = std::to_string(static_cast<int>(entry.count_b));
    writer.WriteRow(texts);
}

// A login limited to a user group sees the mail its members sent or received.
bool VisibleToLogin(ReportQueryContext& context, const records::AccessLogRecord& record) {
    const uint32_t group = context.login_group;
    if (!IsGroupID(group)) return true;
    return GroupOf(context, record.source) == group || GroupOf(context, record.destination) == group;
}

// Steps through the rows of the query; false (logged) when the rows could not be read to the end.
bool ReadMailRows(ReportQueryContext& context, ReportSharedState& state,
                  std::vector<MailEntry>& entries) {
    const console::ReportParams& p = context.params;
    DBTime since = context.main_query.start;
    DBTime until = context.main_query.end;
    if (until == 0) {
        until = GetTimeNow();
        since += until;
    }
    UrlDataRecordset rows;
    if (!RunQueryAccessLog(since, until, p.NodeID, rows)) return false;

    MailRowOptions options;
    options.exclude_intranet = (p.Options & report_option::kExcludeIntranet) != 0;
    options.per_recipient = p.BaseCode == 4;
    options.with_subject = Settings().EmailSubject != 0;
    try {
        // A failed end-of-rows test is logged by the recordset; the row is read anyway, and a
        // read that fails too ends the rows below.
        while (!rows.IsEOF()) {
            const uint16_t type = rows.GetType();
            // The Subtype of an older row is worked out from its URL: asked only where it counts.
            if (IsMailRow(type, type == kMailType ? 0 : rows.GetSubtype())) {
                records::AccessLogRecord record = rows.ReadRecord();
                if (VisibleToLogin(context, record)) AddMailRowEntries(state, record, options, entries);
            }
            const HRESULT hr = rows.IsEmpty() ? kDaoEmptyHolder : rows->MoveNext();
            if (hr != platform::dao::kOk) {
                LogDaoError(kSource, __LINE__, hr);
                return false;
            }
        }
    } catch (const ComError& e) {
        LogComError(kSource, __LINE__, e);
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Sends the rows, or writes their text lines; false when the reply failed.
bool OutputMailRows(ReportQueryContext& context, const ReportSharedState& state,
                    const std::vector<MailEntry>& entries, bool with_subject) {
    size_t n = entries.size();
    const uint32_t max_row = context.params.MaxRow;
    if (max_row != 0 && max_row < n) n = max_row;
    if (context.connection != nullptr) {
        char count[32];
        std::snprintf(count, sizeof count, "Count:%zX\n", n);
        if (!SendFrame(*context.connection, std::string_view(count), false)) return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const MailEntry& entry = entries[i];
        const std::optional<std::string_view> from = LookupMailAddress(state, entry.from);
        const std::optional<std::string_view> to = entry.direction == mail_direction::kSummary
                                                       ? std::nullopt
                                                       : LookupMailAddress(state, entry.to);
        if (context.connection != nullptr) {
            if (!from) return false;
            const std::string row = MailReplyRow(entry, *from, to, with_subject);
            if (!SendFrame(*context.connection, std::string_view(row), false)) return false;
        }
        if (context.writer != nullptr) WriteTextLine(*context.writer, entry, from, to);
    }
    return true;
}

}  // namespace

void RunMailReport(ReportQueryContext& context) {
    ScopedLock<ReportLockSection> held(ReportLock());
    ReportSharedState& state = SharedReportState(held);
    state.mail_addresses.clear();

    const console::ReportParams& p = context.params;
    const bool with_subject = Settings().EmailSubject != 0;
    const bool summary = p.BaseCode == 2 || p.BaseCode == 3;
    if (context.writer != nullptr) AddTextColumns(*context.writer, p.BaseCode, p.Flags, with_subject);

    bool ok = false;
    std::vector<MailEntry> entries;
    if (ReadMailRows(context, state, entries)) {
        state.sort_column = summary ? (p.BaseCode == 2 ? mail_sort::kLocalParty : mail_sort::kRemoteParty)
                                    : p.SortOrder;
        state.sort_descending = (p.Flags & report_flag::kDescending) != 0;
        SortMailEntries(state, entries);
        if (summary) {
            entries = SummariseMailEntries(entries, p.BaseCode);
            state.sort_column = p.SortOrder;
            if (p.SortOrder != mail_sort::kLocalParty && p.SortOrder != mail_sort::kRemoteParty) {
                SortMailEntries(state, entries);
            }
            const bool keep_local = p.BaseCode == 2;
            std::erase_if(entries, [&](const MailEntry& row) {
                const std::optional<std::string_view> text = LookupMailAddress(state, row.from);
                const bool local = text && IsLocalMailDomain(state, *text);
                return local != keep_local;
            });
        }
        ok = EchoReportParams(context) && OutputMailRows(context, state, entries, with_subject);
    }

    if (ok) {
        if (context.connection != nullptr) {
            context.completed = SendFrame(*context.connection, std::string_view("\n"), true);
        } else {
            context.completed = true;
        }
    } else {
        SendReportError(context, report_error::kServerError);
    }
    entries.clear();
    state.mail_addresses.clear();
}

}  // namespace engine
