#include "rating/keywords/keyword_match.h"

#include <cstring>

#include "rating/keywords/keyword_list.h"

namespace rating {
namespace {

bool EndsWord(const char* p) { return *p == '\0' || IsWordDelimiter(*p); }

bool Counts(const char* text, const char* at, std::size_t word_length) {
    if (at != text && IsAsciiLetter(at[-1])) return false;
    const char* after = at + word_length;
    if (EndsWord(after)) return true;
    if (after[0] == 's' && EndsWord(after + 1)) return true;
    return after[0] == 'e' && after[1] == 's' && EndsWord(after + 2);
}

}  // namespace

std::size_t LowerCasedCopy(const char* text, char* copy) {
    std::size_t n = 0;
    for (; n < kMaxRatedText && text[n] != '\0'; ++n) copy[n] = LowerAscii(text[n]);
    copy[n] = '\0';
    return n;
}

long FindCountedOccurrence(const char* text, std::size_t length, const char* word) {
    const std::size_t word_length = std::strlen(word);
    if (word_length == 0) return -1;
    std::size_t position = 0;
    while (position < length) {
        const char* at = std::strstr(text + position, word);
        if (at == nullptr) return -1;
        if (Counts(text, at, word_length)) return at - text;
        // Go on from the next delimiter at or after this occurrence; none, or one that does not
        // move the search on, ends the search for this word.
        const std::size_t skip = std::strcspn(at, kWordDelimiters);
        const std::size_t next = static_cast<std::size_t>(at - text) + skip;
        if (at[skip] == '\0' || next == position) return -1;
        position = next;
    }
    return -1;
}

}  // namespace rating
