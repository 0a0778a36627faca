#include "engine/reports/mail_address_book.h"

#include <cstring>
#include <iterator>

#include "engine/tables/crc32.h"

namespace engine {
namespace {

// The C locale's lower-casing, so hashes and comparisons never depend on the process locale.
unsigned char LowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

std::string_view WithoutTrailingDot(std::string_view text) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text;
}

}  // namespace

uint32_t MailTextHash(const char* text, size_t length) {
    if (text == nullptr) return 0;
    const size_t n = strnlen(text, length);
    const std::string_view hashed = WithoutTrailingDot(std::string_view(text, n));
    uint32_t hash = 0;
    for (const char c : hashed) {
        const unsigned char lowered = LowerAscii(static_cast<unsigned char>(c));
        hash = Crc32(&lowered, 1, hash);
    }
    return hash;
}

bool SameMailText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareMailText(a, b) == 0;
}

int CompareMailText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = LowerAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = LowerAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

MailAddressKey GetMailAddressKey(ReportSharedState& state, std::string_view text) {
    MailAddressKey key;
    key.hash = MailTextHash(text);
    key.prefix[0] = text.size() > 0 ? text[0] : '\0';
    key.prefix[1] = text.size() > 1 ? text[1] : '\0';
    auto [first, last] = state.mail_addresses.equal_range(key.hash);
    uint32_t index = 0;
    for (auto it = first; it != last; ++it, ++index) {
        if (SameMailText(it->second, text)) {
            key.index = index;
            return key;
        }
    }
    // A multimap inserts behind the elements of an equal key: the new text's index is the
    // former count.
    state.mail_addresses.emplace_hint(last, key.hash, std::string(text));
    key.index = index;
    return key;
}

std::optional<std::string_view> LookupMailAddress(const ReportSharedState& state,
                                                  const MailAddressKey& key) {
    auto [first, last] = state.mail_addresses.equal_range(key.hash);
    if (static_cast<size_t>(std::distance(first, last)) <= key.index) return std::nullopt;
    std::advance(first, key.index);
    return std::string_view(first->second);
}

std::optional<std::string_view> MailDomainOf(std::string_view address) {
    const size_t at = address.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    return WithoutTrailingDot(address.substr(at));
}

void AddLocalMailDomain(ReportSharedState& state, std::string_view address) {
    const std::optional<std::string_view> domain = MailDomainOf(address);
    if (!domain) return;
    state.local_mail_domains.try_emplace(MailTextHash(*domain), std::string(*domain));
}

bool IsLocalMailDomain(const ReportSharedState& state, std::string_view address) {
    const std::optional<std::string_view> domain = MailDomainOf(address);
    if (!domain) return false;
    return state.local_mail_domains.count(MailTextHash(*domain)) != 0;
}

bool FindMailAddress(std::string_view text, std::ptrdiff_t start, size_t* address_start,
                     size_t* address_end, bool recipient) {
    if (start < 0 || text.data() == nullptr) return false;
    const auto from = static_cast<size_t>(start);
    if (from > text.size()) return false;
    // The recorder writes the tags as the client sent its commands; the capitals are looked for
    // first, and the other spellings only when no capital tag is left.
    static constexpr std::string_view kSenderTags[] = {"FROM:"};
    static constexpr std::string_view kRecipientTags[] = {"TO:", "To:", "to:"};
    size_t tag_end = std::string_view::npos;
    if (recipient) {
        for (const std::string_view tag : kRecipientTags) {
            const size_t at = text.find(tag, from);
            if (at != std::string_view::npos) {
                tag_end = at + tag.size();
                break;
            }
        }
    } else {
        const size_t at = text.find(kSenderTags[0], from);
        if (at != std::string_view::npos) tag_end = at + kSenderTags[0].size();
    }
    if (tag_end == std::string_view::npos) return false;

    const size_t open = text.find('<', tag_end);
    if (open == std::string_view::npos) return false;
    size_t begin = open + 1;
    for (size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '>') {
            *address_start = begin;
            *address_end = i;
            return true;
        }
        if (c == '=' || c == ',' || c == ';' || c == ':') begin = i + 1;
    }
    return false;
}

}  // namespace engine
