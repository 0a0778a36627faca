// Fuzzes the e-mail report's reading of a mail row: the address search from every start, and
// the entries of the row under each combination of ends and options, with their reply rows.
//
// Input: one control byte (bits 0-1 the ends: local to remote, remote to local, both local;
// bit 2 ExcludeIntranet; bit 3 one entry per recipient; bit 4 with the subject), then the URL up
// to the first NUL, then the subject. Every address found lies inside the text and holds none of
// the separators it is cut at; every entry's addresses are in the book; every reply row is one
// line whose addresses hold none of the console's separators.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/reports/mail_address_book.h"
#include "engine/reports/mail_rows.h"
#include "engine/reports/report_lock.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasAny(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

constexpr std::uint32_t kEnds[][2] = {
    {0x00000001, 0x80000001}, {0x80000001, 0x00000002}, {0x00000001, 0x00000002}, {0x00000001, 0x80000001}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string_view url = rest.substr(0, nul);
    const std::string_view subject = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    for (std::size_t start = 0; start <= url.size() && start < 64; ++start) {
        for (const bool recipient : {false, true}) {
            std::size_t first = 0;
            std::size_t end = 0;
            if (!engine::FindMailAddress(url, static_cast<std::ptrdiff_t>(start), &first, &end, recipient)) continue;
            Check(first <= end && end < url.size() && url[end] == '>');
            Check(!HasAny(url.substr(first, end - first), "=,;:>"));
        }
    }

    records::AccessLogRecord record{};
    url.copy(record.url, sizeof record.url - 1);
    subject.copy(record.subject, sizeof record.subject - 1);
    record.source = kEnds[control & 3][0];
    record.destination = kEnds[control & 3][1];
    record.volume = 1234;
    engine::MailRowOptions options;
    options.exclude_intranet = (control & 0x4) != 0;
    options.per_recipient = (control & 0x8) != 0;
    options.with_subject = (control & 0x10) != 0;

    engine::ScopedLock<engine::ReportLockSection> held(engine::ReportLock());
    engine::ReportSharedState& state = engine::SharedReportState(held);
    state.mail_addresses.clear();
    std::vector<engine::MailEntry> entries;
    const std::size_t added = engine::AddMailRowEntries(state, record, options, entries);
    Check(added == entries.size());
    for (const engine::MailEntry& entry : entries) {
        const auto from = engine::LookupMailAddress(state, entry.from);
        const auto to = engine::LookupMailAddress(state, entry.to);
        Check(from.has_value() && to.has_value());
        Check(!HasAny(*from, "=,;:>\r\n") && !HasAny(*to, "=,;:>\r\n"));
        Check(entry.subject.size() <= engine::kMailSubjectMax && !HasAny(entry.subject, "\r\n"));
        const std::string row = engine::MailReplyRow(entry, *from, to, options.with_subject);
        Check(row.size() <= 2026 && row.find('\n') == row.size() - 1);
    }
    state.mail_addresses.clear();
    return 0;
}
