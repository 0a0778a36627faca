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
#include "engine/reports/report_flags.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_reply.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/stats_filter.h"
#include "engine/reports/value_texts.h"
#include "engine/services/console_connection.h"
#include "engine/storage/dao_error_log.h"
#include "include/password/change_password.h"

namespace engine {
namespace {

constexpr char kSource[] = "GENREP";
constexpr uint16_t kMailType = 11;
constexpr uint16_t kMailSubtype = 25;
constexpr int kMailReportError = 4;
// A text line shows the first characters of an address.
constexpr size_t kTextAddressMax = 63;

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view UrlOf(const records::AccessLogRecord& record) {
    return std::string_view(record.url, strnlen(record.url, sizeof record.url));
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

bool IsMailRow(uint16_t type, uint16_t subtype) {
    return type == kMailType || ((type == 4 || type == 5) && subtype == kMailSubtype);
}

std::string MailSubjectLine(std::string_view subject) {
    subject = subject.substr(0, subject.find('\n'));
    std::string line;
    line.reserve(subject.size());
    for (const char c : subject) {
        if (c != '\r') line += c;
    }
    return line;
}

size_t AddMailRowEntries(ReportSharedState& state, records::AccessLogRecord& record,
                         const MailRowOptions& options, std::vector<MailEntry>& entries) {
    record.url[sizeof record.url - 1] = '\0';
    record.subject[sizeof record.subject - 1] = '\0';
    std::string_view url = UrlOf(record);
    if (url.size() < 4) return 0;
    for (size_t i = 0; i < 4; ++i) record.url[i] = UpperAscii(record.url[i]);
    if (url.substr(0, 4) != "FROM") return 0;

    size_t start = 0;
    size_t end = 0;
    if (!FindMailAddress(url, 0, &start, &end, false)) return 0;
    const std::string_view sender = url.substr(start, end - start);
    // A line break would end the console's row inside the address.
    if (HasLineBreak(sender)) return 0;
    const MailAddressKey from = GetMailAddressKey(state, sender);

    MailEntry entry;
    entry.from = from;
    entry.time = record.time;
    entry.volume = static_cast<uint32_t>(record.volume);
    entry.duration = static_cast<uint32_t>(record.duration);
    if (options.with_subject) {
        entry.subject = MailSubjectLine(
            std::string_view(record.subject, strnlen(record.subject, sizeof record.subject)));
    }

    const bool to_remote = IsRemoteID(record.destination);
    const bool from_remote = IsRemoteID(record.source);
    if (!to_remote && !from_remote && options.exclude_intranet) return 0;

    size_t added = 0;
    size_t from_offset = end;
    while (FindMailAddress(url, static_cast<std::ptrdiff_t>(from_offset), &start, &end, true)) {
        from_offset = end;
        const std::string_view recipient = url.substr(start, end - start);
        if (HasLineBreak(recipient)) continue;
        entry.to = GetMailAddressKey(state, recipient);
        if (to_remote) {
            entry.direction = mail_direction::kOutgoing;
            entries.push_back(entry);
            added += 1;
        } else if (from_remote) {
            entry.direction = mail_direction::kIncoming;
            AddLocalMailDomain(state, recipient);
            entries.push_back(entry);
            added += 1;
        } else if (options.per_recipient) {
            entry.direction = mail_direction::kIncoming;
            entries.push_back(entry);
            added += 1;
        } else {
            // Between local machines the mail is sent by one local user and received by another.
            entry.direction = mail_direction::kOutgoing;
            entries.push_back(entry);
            entry.direction = mail_direction::kIncoming;
            entries.push_back(entry);
            added += 2;
        }
    }
    return added;
}

std::string MailReplyRow(const MailEntry& entry, std::string_view from,
                         std::optional<std::string_view> to, bool with_subject) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%X,%X,%X,%X,%X", entry.time, entry.volume,
                  entry.duration, static_cast<unsigned>(entry.count_a),
                  static_cast<unsigned>(entry.count_b));
    std::string row(from);
    row += ',';
    if (to) row += *to;
    row += ',';
    row += numbers;
    if (to && with_subject) {
        row += ':';
        row += entry.subject;
    }
    row += '\n';
    return row;
}

std::vector<MailEntry> SummariseMailEntries(const std::vector<MailEntry>& sorted, uint32_t base_code) {
    const bool remote = base_code == 3;
    std::vector<MailEntry> summary;
    for (const MailEntry& entry : sorted) {
        const MailAddressKey& party = remote ? RemotePartyKey(entry) : LocalPartyKey(entry);
        if (summary.empty() || !summary.back().from.SameAddress(party)) {
            MailEntry row;
            row.from = party;
            summary.push_back(row);
        }
        MailEntry& row = summary.back();
        row.volume += entry.volume;
        // The per-user views count from the user's side: a local user's outgoing mail is sent,
        // a remote user's outgoing mail (to us) is received.
        const bool sent = entry.direction == (remote ? mail_direction::kIncoming : mail_direction::kOutgoing);
        const bool received = entry.direction == (remote ? mail_direction::kOutgoing : mail_direction::kIncoming);
        if (sent) row.count_a = static_cast<uint16_t>(row.count_a + 1);
        if (received) row.count_b = static_cast<uint16_t>(row.count_b + 1);
    }
    return summary;
}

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
        SendReportError(context, kMailReportError);
    }
    entries.clear();
    state.mail_addresses.clear();
}

}  // namespace engine
