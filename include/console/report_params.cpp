#include "include/console/report_params.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace console {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// One integer as scanf's %u, %x or %d reads it on this platform: blanks, a sign, for base 16 an
// optional 0x, then digits; the number is taken as strtoul or strtol take it (64 bits, saturated)
// and kept in 32 bits.
bool ScanInteger(std::string_view text, std::size_t* pos, int base, bool is_signed,
                 std::uint32_t* out) {
    std::size_t i = SkipBlanks(text, *pos);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x' &&
        DigitValue(text[i + 2], 16) >= 0) {
        i += 2;
    }
    const std::size_t first_digit = i;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (int d; i < text.size() && (d = DigitValue(text[i], base)) >= 0; ++i) {
        const auto digit = static_cast<std::uint64_t>(d);
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / static_cast<std::uint64_t>(base)) {
            overflow = true;
        } else {
            magnitude = magnitude * static_cast<std::uint64_t>(base) + digit;
        }
    }
    if (i == first_digit) return false;

    std::uint64_t value = 0;
    if (is_signed) {
        constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
        if (negative) {
            value = (overflow || magnitude > kMax + 1) ? kMax + 1 : 0 - magnitude;
        } else {
            value = (overflow || magnitude > kMax) ? kMax : magnitude;
        }
    } else if (overflow) {
        value = std::numeric_limits<std::uint64_t>::max();
    } else {
        value = negative ? 0 - magnitude : magnitude;
    }
    *out = static_cast<std::uint32_t>(value);
    *pos = i;
    return true;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// One floating number as %lg reads it, with the C locale's decimal point.
bool ScanDouble(std::string_view text, std::size_t* pos, double* out) {
    std::size_t i = SkipBlanks(text, *pos);
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-') return false;
    }
    double value = 0;
    const char* first = text.data() + i;
    const std::from_chars_result r = std::from_chars(first, text.data() + text.size(), value);
    if (r.ptr == first) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: as strtod gives it (infinity or a tiny value).
        const std::string number(first, r.ptr);
        value = strtod_l(number.c_str(), nullptr, CLocale());
    }
    *out = value;
    *pos = static_cast<std::size_t>(r.ptr - text.data());
    return true;
}

// Walks the text form's directives in order, as scanf does: a conversion skips blanks before its
// number, a blank in the form matches any run of blanks (or none), and a colon must follow the
// previous number at once. The first directive that does not match ends the walk.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    Scanner& Unsigned(std::uint32_t& field) { return Integer(10, false, field); }
    Scanner& Hex(std::uint32_t& field) { return Integer(16, false, field); }
    Scanner& Signed(std::int32_t& field) {
        std::uint32_t value = 0;
        Integer(10, true, value);
        if (ok_) field = static_cast<std::int32_t>(value);
        return *this;
    }
    Scanner& Double(double& field) {
        if (ok_ && (ok_ = ScanDouble(text_, &pos_, &field))) ++fields_;
        return *this;
    }
    Scanner& Blank() {
        if (ok_) pos_ = SkipBlanks(text_, pos_);
        return *this;
    }
    Scanner& Colon() {
        if (ok_ && (ok_ = pos_ < text_.size() && text_[pos_] == ':')) ++pos_;
        return *this;
    }

    ReportParamsScan Result() const { return ReportParamsScan{fields_, pos_}; }

private:
    Scanner& Integer(int base, bool is_signed, std::uint32_t& field) {
        if (ok_ && (ok_ = ScanInteger(text_, &pos_, base, is_signed, &field))) ++fields_;
        return *this;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int fields_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string FormatReportParams(const ReportParams& p) {
    // Integers print alike in every locale; the double goes through to_chars, which writes as
    // printf's %g does in the C locale.
    char head[160];
    std::snprintf(head, sizeof head, "%" PRIu32 " %" PRId32 ":%" PRId32 ":%" PRIu32 " %" PRIx32
                  " %" PRIx32 " %" PRIu32 " %" PRIu32 " %" PRIu32 " %" PRIu32 ":%" PRIu32
                  ":%" PRIu32 " %" PRId32 " %" PRIu32 " %" PRIu32 " ",
                  p.CmdID, p.Since, p.Until, p.Refresh, p.Flags, p.Options, p.TrafficKind,
                  p.TrafficValue, p.NodeID, p.BreakBy, p.SortOrder, p.ColorBy, p.Reserved,
                  p.BaseCode, p.BaseDate);
    char cost[64];
    const std::to_chars_result r =
        std::to_chars(cost, cost + sizeof cost, p.Cost, std::chars_format::general, 6);
    char tail[32];
    std::snprintf(tail, sizeof tail, " %" PRIu32 " %" PRIu32, p.MaxRow, p.NodeCount);
    std::string text(head);
    text.append(cost, r.ptr);
    text.append(tail);
    return text;
}

std::string FormatNodeId(std::uint32_t id) { return " " + std::to_string(id); }

ReportParamsScan ParseReportParams(std::string_view text, ReportParams* params) {
    ReportParams& p = *params;
    Scanner s(text);
    s.Unsigned(p.CmdID).Blank().Signed(p.Since).Colon().Signed(p.Until).Colon().Unsigned(p.Refresh);
    s.Blank().Hex(p.Flags).Blank().Hex(p.Options).Blank().Unsigned(p.TrafficKind);
    s.Blank().Unsigned(p.TrafficValue).Blank().Unsigned(p.NodeID).Blank().Unsigned(p.BreakBy);
    s.Colon().Unsigned(p.SortOrder).Colon().Unsigned(p.ColorBy).Blank().Signed(p.Reserved);
    s.Blank().Unsigned(p.BaseCode).Blank().Unsigned(p.BaseDate).Blank().Double(p.Cost);
    s.Blank().Unsigned(p.MaxRow).Blank().Unsigned(p.NodeCount);
    return s.Result();
}

bool ParseNodeId(std::string_view text, std::size_t* pos, std::uint32_t* id) {
    return ScanInteger(text, pos, 10, false, id);
}

bool OnlyBlanksFrom(std::string_view text, std::size_t pos) {
    return SkipBlanks(text, pos) >= text.size();
}

}  // namespace console
