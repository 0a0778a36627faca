#include "engine/reports/mail_rows.h"

#include <cstdio>
#include <cstring>

#include "engine/identity/endpoint_id.h"

namespace engine {
namespace {

constexpr uint16_t kMailType = 11;
constexpr uint16_t kMailSubtype = 25;

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view UrlOf(const records::AccessLogRecord& record) {
    return std::string_view(record.url, strnlen(record.url, sizeof record.url));
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

}  // namespace engine
