#pragma once
// The mail addresses of the e-mail report: the address book of the running report, which names
// each address by a short key, and the local mail domains, which every report learns from the
// incoming mail it sees and keeps for the library's life. Both live in the report lock's shared
// state; every function here takes that state, so only a holder of the lock reaches them.
//
// Addresses and domains compare without regard to the case of their ASCII letters, in any
// process locale, and a trailing "." is not part of them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reports/report_lock.h"

namespace engine {

// An address of the book: the hash of its text, its position among the book's texts of that
// hash (0 for the first met), and the text's first two bytes, by which sorts tell most keys
// apart without the book.
struct MailAddressKey {
    uint32_t hash = 0;
    uint32_t index = 0;
    char prefix[2] = {0, 0};

    // The same address of the book (the prefix follows from it).
    bool SameAddress(const MailAddressKey& other) const {
        return hash == other.hash && index == other.index;
    }
};

// The engine's CRC-32 over the ASCII-lower-cased characters up to `length` or a NUL, a trailing
// "." left out.
uint32_t MailTextHash(const char* text, size_t length);
inline uint32_t MailTextHash(std::string_view text) { return MailTextHash(text.data(), text.size()); }

// Whether two texts are equal but for the case of their ASCII letters.
bool SameMailText(std::string_view a, std::string_view b);
// <0, 0, >0 as `a` sorts before, with or after `b`, ASCII letters compared lower-cased and
// bytes as unsigned.
int CompareMailText(std::string_view a, std::string_view b);

// The book's key of an address, adding it when the book has no text equal to it (the trailing
// "." of the text is kept in the book but not in the hash).
MailAddressKey GetMailAddressKey(ReportSharedState& state, std::string_view text);
// The text of a key's hash and index; none when the book has no such address.
std::optional<std::string_view> LookupMailAddress(const ReportSharedState& state,
                                                  const MailAddressKey& key);

// The domain text of an address: from its "@" to its end, a trailing "." left out; none without
// an "@".
std::optional<std::string_view> MailDomainOf(std::string_view address);
// Adds the domain of the address to the local mail domains, unless its hash is there already.
void AddLocalMailDomain(ReportSharedState& state, std::string_view address);
// Whether the address's domain is a local mail domain.
bool IsLocalMailDomain(const ReportSharedState& state, std::string_view address);

// Finds an address in a mail row's URL from `start`: the first "FROM:" or, for a recipient, the
// first "TO:", else "To:", else "to:"; then the address in the "<...>" after it, starting behind
// the last of "=,;:" within the brackets. True with `address_start` on its first character and
// `address_end` on the ">".
bool FindMailAddress(std::string_view text, std::ptrdiff_t start, size_t* address_start,
                     size_t* address_end, bool recipient);

}  // namespace engine
