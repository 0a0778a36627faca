#pragma once
// The rows of the e-mail report and their order. A mail gives one entry per recipient (two for
// a mail between local machines); the per-user views fold the sorted entries into one summary
// row per party. The sorts compare by the report lock's shared sort column and direction, and
// by the address book's texts, so they run under that lock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reports/mail_address_book.h"
#include "engine/reports/report_lock.h"

namespace engine {

inline constexpr size_t kMailSubjectMax = 254;

namespace mail_direction {
inline constexpr uint16_t kSummary = 0;
inline constexpr uint16_t kOutgoing = 1;  // to a remote mail server
inline constexpr uint16_t kIncoming = 2;
}  // namespace mail_direction

// The sort columns of the e-mail report; any other number sorts by Time.
namespace mail_sort {
inline constexpr uint32_t kLocalParty = 1;
inline constexpr uint32_t kRemoteParty = 2;
inline constexpr uint32_t kVolume = 3;
inline constexpr uint32_t kDuration = 4;
inline constexpr uint32_t kCountB = 5;
inline constexpr uint32_t kCountA = 6;
}  // namespace mail_sort

struct MailEntry {
    MailAddressKey from;  // the sender; the party of a summary row
    MailAddressKey to;    // the recipient; all zero in a summary row
    uint32_t time = 0;    // DBTime of the mail; 0 in a summary row
    uint32_t volume = 0;  // bytes; summed in a summary row
    uint32_t duration = 0;
    // Summary rows: mails sent and received by the row's party (as the console reads them, the
    // counts wrap at 65536).
    uint16_t count_a = 0;
    uint16_t count_b = 0;
    uint16_t direction = mail_direction::kSummary;
    std::string subject;  // at most kMailSubjectMax characters, without line breaks
};

// From for outgoing mail and summary rows, else To.
const MailAddressKey& LocalPartyKey(const MailEntry& entry);
// From for incoming mail and summary rows, else To.
const MailAddressKey& RemotePartyKey(const MailEntry& entry);

// <0, 0, >0 by the local or remote party's address: the keys' first two bytes unless a summary
// row takes part, then, for different keys, the texts of the book (equal when one is missing).
int CompareLocalParty(const ReportSharedState& state, const MailEntry& a, const MailEntry& b);
int CompareRemoteParty(const ReportSharedState& state, const MailEntry& a, const MailEntry& b);

// <0, 0, >0 by the shared sort column, ascending.
int CompareMailEntries(const ReportSharedState& state, const MailEntry& a, const MailEntry& b);

// The merge step of the sort: merges the sorted runs [first, middle) and [middle, last) of
// `entries` through `scratch`, an entry of the first run going first among equals.
void MergeMailEntries(const ReportSharedState& state, std::vector<MailEntry>& entries,
                      std::vector<MailEntry>& scratch, size_t first, size_t middle, size_t last);

// Sorts the entries by the shared column, stably; descending reverses the ascending order, so
// equal entries end in the reverse of their order before.
void SortMailEntries(const ReportSharedState& state, std::vector<MailEntry>& entries);

}  // namespace engine
