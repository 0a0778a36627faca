#include "engine/reports/mail_entries.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace engine {
namespace {

int CompareNumbers(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

unsigned char LowerAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

int CompareParty(const ReportSharedState& state, const MailEntry& a, const MailAddressKey& x,
                 const MailEntry& b, const MailAddressKey& y) {
    // The stored bytes tell most addresses apart without a look into the book; a summary row's
    // key may come from either end, so it always goes to the texts.
    if (a.direction != mail_direction::kSummary && b.direction != mail_direction::kSummary) {
        for (int i = 0; i < 2; ++i) {
            const unsigned char p = LowerAscii(x.prefix[i]);
            const unsigned char q = LowerAscii(y.prefix[i]);
            if (p != q) return p < q ? -1 : 1;
        }
    }
    if (x.SameAddress(y)) return 0;
    const std::optional<std::string_view> first = LookupMailAddress(state, x);
    const std::optional<std::string_view> second = LookupMailAddress(state, y);
    if (!first || !second) return 0;
    return CompareMailText(*first, *second);
}

}  // namespace

const MailAddressKey& LocalPartyKey(const MailEntry& entry) {
    return entry.direction == mail_direction::kOutgoing ||
                   entry.direction == mail_direction::kSummary
               ? entry.from
               : entry.to;
}

const MailAddressKey& RemotePartyKey(const MailEntry& entry) {
    return entry.direction == mail_direction::kIncoming ||
                   entry.direction == mail_direction::kSummary
               ? entry.from
               : entry.to;
}

int CompareLocalParty(const ReportSharedState& state, const MailEntry& a, const MailEntry& b) {
    return CompareParty(state, a, LocalPartyKey(a), b, LocalPartyKey(b));
}

int CompareRemoteParty(const ReportSharedState& state, const MailEntry& a, const MailEntry& b) {
    return CompareParty(state, a, RemotePartyKey(a), b, RemotePartyKey(b));
}

int CompareMailEntries(const ReportSharedState& state, const MailEntry& a, const MailEntry& b) {
    switch (state.sort_column) {
        case mail_sort::kLocalParty:
            if (const int c = CompareLocalParty(state, a, b); c != 0) return c;
            return CompareNumbers(a.time, b.time);
        case mail_sort::kRemoteParty:
            if (const int c = CompareRemoteParty(state, a, b); c != 0) return c;
            return CompareNumbers(a.time, b.time);
        case mail_sort::kVolume:
            return CompareNumbers(a.volume, b.volume);
        case mail_sort::kDuration:
            return CompareNumbers(a.duration, b.duration);
        case mail_sort::kCountB:
            return CompareNumbers(a.count_b, b.count_b);
        case mail_sort::kCountA:
            return CompareNumbers(a.count_a, b.count_a);
        default:
            return CompareNumbers(a.time, b.time);
    }
}

void MergeMailEntries(const ReportSharedState& state, std::vector<MailEntry>& entries,
                      std::vector<MailEntry>& scratch, size_t first, size_t middle, size_t last) {
    size_t left = first;
    size_t right = middle;
    size_t out = first;
    while (left < middle && right < last) {
        // Only a strictly smaller right entry overtakes: equal entries keep their order.
        if (CompareMailEntries(state, entries[right], entries[left]) < 0) {
            scratch[out++] = std::move(entries[right++]);
        } else {
            scratch[out++] = std::move(entries[left++]);
        }
    }
    while (left < middle) scratch[out++] = std::move(entries[left++]);
    while (right < last) scratch[out++] = std::move(entries[right++]);
    for (size_t i = first; i < last; ++i) entries[i] = std::move(scratch[i]);
}

void SortMailEntries(const ReportSharedState& state, std::vector<MailEntry>& entries) {
    const size_t n = entries.size();
    if (n >= 2) {
        std::vector<MailEntry> scratch(n);
        for (size_t width = 1; width < n; width *= 2) {
            for (size_t first = 0; first + width < n; first += 2 * width) {
                const size_t middle = first + width;
                const size_t last = std::min(first + 2 * width, n);
                MergeMailEntries(state, entries, scratch, first, middle, last);
            }
        }
    }
    if (state.sort_descending) std::reverse(entries.begin(), entries.end());
}

}  // namespace engine
