#include "engine/accesslog/mail_text.h"

#include <cctype>

namespace engine {

namespace {

bool IsBlank(uint8_t c) {
    return c == ' ' || c == '\t';
}

// The first '>' from `from` on outside double quotes (a backslash escapes the next character),
// or null when a CR or LF or the end comes first.
const uint8_t* ClosingBracket(const uint8_t* from, const uint8_t* end) {
    bool quoted = false;
    for (const uint8_t* p = from; p < end; ++p) {
        if (*p == '\r' || *p == '\n') return nullptr;
        if (*p == '\\') {
            ++p;  // the escaped character, whatever it is, but never past the end
            if (p >= end || *p == '\r' || *p == '\n') return nullptr;
            continue;
        }
        if (*p == '"') {
            quoted = !quoted;
        } else if (*p == '>' && !quoted) {
            return p;
        }
    }
    return nullptr;
}

const uint8_t* AfterBlanks(const uint8_t* p, const uint8_t* end) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

}  // namespace

void SkipLine(MailCursor& cursor) {
    const bool searched = cursor.no_line_end_from != nullptr && cursor.position >= cursor.no_line_end_from;
    for (const uint8_t* p = cursor.position; !searched && p + 1 < cursor.end; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            cursor.position = p + 2;
            return;
        }
    }
    if (!searched) cursor.no_line_end_from = cursor.position;
    if (cursor.position < cursor.end) ++cursor.position;
}

void Advance(MailCursor& cursor, size_t count) {
    const size_t left = static_cast<size_t>(cursor.end - cursor.position);
    cursor.position += count < left ? count : left;
    cursor.position = AfterBlanks(cursor.position, cursor.end);
}

bool MatchPrefix(const MailCursor& cursor, std::string_view word) {
    if (static_cast<size_t>(cursor.end - cursor.position) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(cursor.position[i]) != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

bool IsAngleAddress(const MailCursor& cursor, const uint8_t* at) {
    const uint8_t* p = AfterBlanks(at, cursor.end);
    return p < cursor.end && *p == '<' && ClosingBracket(p + 1, cursor.end) != nullptr;
}

size_t CopyAngleAddress(const MailCursor& cursor, const uint8_t* at, char* out, size_t length,
                        size_t size) {
    const uint8_t* close = ClosingBracket(at, cursor.end);
    if (close == nullptr || size == 0) return length;
    for (const uint8_t* p = at; p <= close && length + 1 < size; ++p)
        out[length++] = static_cast<char>(*p);
    out[length] = 0;
    return length;
}

void CopyToLineEnd(const MailCursor& cursor, char* out, size_t size) {
    if (size == 0) return;
    size_t length = 0;
    for (const uint8_t* p = cursor.position; p < cursor.end && *p != '\r' && length + 1 < size; ++p)
        out[length++] = static_cast<char>(*p);
    out[length] = 0;
}

}  // namespace engine
