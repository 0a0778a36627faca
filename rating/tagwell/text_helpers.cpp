#include "rating/tagwell/text_helpers.h"

#include <arpa/inet.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace rating {
namespace {

constexpr std::size_t kMaxReplacedText = 1023;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int ReadTextLine(std::FILE* stream, char* buffer, int size, bool* too_long) {
    if (too_long != nullptr) *too_long = false;
    if (stream == nullptr || buffer == nullptr || size < 1) return 0;
    int stored = 0;
    int c = std::fgetc(stream);
    if (c == EOF) {
        buffer[0] = '\0';
        return 0;
    }
    bool over = false;
    for (; c != EOF && c != '\n'; c = std::fgetc(stream)) {
        if (c == '\r') continue;
        if (stored >= size - 1) {
            over = true;
            continue;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    if (over) {
        if (too_long != nullptr) *too_long = true;
        return 0;
    }
    return 1;
}

std::int64_t ParseDateTime(const char* text) {
    if (text == nullptr) return 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d/%d/%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return 0;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    return moment == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(moment);
}

int WriteIntSetting(std::string_view section, std::string_view key, unsigned value, const std::string& file) {
    platform::profile::Profile profile(file);
    return platform::fs::Succeeded(profile.WriteString(section, key, std::to_string(value))) ? 1 : 0;
}

int IsDottedAddress(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    in_addr address{};
    return ::inet_pton(AF_INET, text, &address) == 1 ? 1 : 0;
}

int ReplaceFirst(std::string* text, std::string_view find, std::string_view replacement) {
    if (text->size() > kMaxReplacedText) text->resize(kMaxReplacedText);
    if (find.empty()) return 0;
    const std::size_t at = text->find(find);
    if (at == std::string::npos) return 0;
    text->replace(at, find.size(), replacement);
    if (text->size() > kMaxReplacedText) text->resize(kMaxReplacedText);
    return 1;
}

long FindNthOccurrence(std::string_view text, std::size_t start, std::string_view word, int n) {
    if (word.empty() || n < 1 || start > text.size()) return -1;
    std::size_t at = start;
    for (int found = 0;;) {
        at = text.find(word, at);
        if (at == std::string_view::npos) return -1;
        if (++found == n) return static_cast<long>(at);
        at += word.size();
    }
}

long FindNthOccurrence(std::string_view text, std::string_view word, int n) {
    return FindNthOccurrence(text, 0, word, n);
}

std::string StripTags(std::string_view text, std::size_t from, std::size_t to) {
    if (to > text.size()) to = text.size();
    std::string out;
    bool in_tag = false;
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (in_tag) {
            if (c == '>') in_tag = false;
        } else if (c == '<') {
            in_tag = true;
        } else {
            out.push_back(c);
        }
    }
    const std::size_t nbsp = out.find("&nbsp;");
    if (nbsp != std::string::npos) out.replace(nbsp, 6, " ");
    return out;
}

double ParseMixedNumber(const char* text) {
    if (text == nullptr) return 0;
    int whole = 0, numerator = 0, denominator = 0;
    const int fields = std::sscanf(text, "%d %d/%d", &whole, &numerator, &denominator);
    if (fields < 1) return 0;
    double value = whole;
    if (fields == 3 && denominator > 0) value += static_cast<double>(numerator) / denominator;
    return value;
}

long ParseGroupedNumber(const char* text) {
    if (text == nullptr) return 0;
    while (IsSpace(*text)) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    long value = 0;
    for (; *text != '\0'; ++text) {
        if (*text == ',') continue;
        if (!std::isdigit(static_cast<unsigned char>(*text))) break;
        if (value > (LONG_MAX - 9) / 10) break;
        value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

void LowerCaseText(char* text, std::size_t length, int spaces) {
    if (text == nullptr) return;
    for (std::size_t i = 0; length == 0 ? text[i] != '\0' : i < length; ++i) {
        char& c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (spaces != 0 && IsSpace(c)) c = ' ';
    }
}

void LowerCaseBytes(char* buffer, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        char& c = buffer[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\0') c = ' ';
    }
}

void TakeAssignedValue(std::string* text) {
    const std::size_t equals = text->find('=');
    if (equals != std::string::npos) text->erase(0, equals + 1);
    const auto strip = [](char c) { return c == ' ' || c == '"' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text->empty() && strip(text->back())) text->pop_back();
    std::size_t i = 0;
    while (i < text->size() && strip((*text)[i])) ++i;
    text->erase(0, i);
}

int CreateDirectoryPath(const std::string& path, int is_directory) {
    std::string native = platform::fs::ToNativePath(path);
    if (is_directory == 0) native = platform::fs::DirName(native);
    if (native.empty()) return 0;
    std::error_code error;
    std::filesystem::create_directories(native, error);
    return std::filesystem::is_directory(native, error) ? 1 : 0;
}

void TrimRight(std::string* text) {
    while (!text->empty() && IsSpace(text->back())) text->pop_back();
}

void TrimLeft(std::string* text) {
    std::size_t i = 0;
    while (i < text->size() && IsSpace((*text)[i])) ++i;
    text->erase(0, i);
}

long TakeBracketedNumber(std::string* text, char open, char close, int blank) {
    const std::size_t from = text->find(open);
    if (from == std::string::npos) return 0;
    const std::size_t to = text->find(close, from + 1);
    if (to == std::string::npos) return 0;
    const long value = std::strtol(text->c_str() + from + 1, nullptr, 10);
    if (blank != 0) {
        for (std::size_t i = from; i <= to; ++i) (*text)[i] = ' ';
    }
    return value;
}

int ExtractBetween(std::string_view text, std::string_view start, std::string_view end, char* buffer,
                   std::size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    const std::size_t from = text.find(start);
    if (from == std::string_view::npos) return 0;
    const std::size_t begin = from + start.size();
    const std::size_t to = text.find(end, begin);
    if (to == std::string_view::npos) return 0;
    std::size_t n = to - begin;
    if (n > size - 1) n = size - 1;
    text.copy(buffer, n, begin);
    buffer[n] = '\0';
    return 1;
}

int BlankWord(std::string* text, std::string_view word) {
    if (word.empty()) return 0;
    int found = 0;
    for (std::size_t at = text->find(word); at != std::string::npos; at = text->find(word, at + word.size())) {
        text->replace(at, word.size(), word.size(), ' ');
        found = 1;
    }
    return found;
}

}  // namespace rating
