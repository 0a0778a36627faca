// The parts of ReportWriter common to both modes, and text mode.

#include "engine/reports/report_writer.h"

#include <algorithm>
#include <cstddef>

#include "engine/reports/report_text_safety.h"

namespace engine {
namespace {

// Each formatted piece of a text line is cut to this length.
constexpr std::size_t kPieceLimit = 255;
// The longest column format kept.
constexpr std::size_t kFormatLimit = 31;

// One conversion of a column format: "%", an optional "-", a width, an optional precision, "s".
struct Conversion {
    std::size_t begin = 0;  // offset of the "%"
    std::size_t end = 0;    // offset after the "s"
    bool left = false;
    std::size_t width = 0;
    bool has_precision = false;
    std::size_t precision = 0;
};

std::size_t ReadDigits(std::string_view format, std::size_t* at) {
    std::size_t value = 0;
    while (*at < format.size() && format[*at] >= '0' && format[*at] <= '9') {
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(format[*at] - '0'), 10000);
        ++*at;
    }
    return value;
}

// The one conversion of a column format; false when the format has none, more than one, or
// anything else printf would read as an argument.
bool ParseColumnFormat(std::string_view format, Conversion* conversion) {
    bool seen = false;
    for (std::size_t at = 0; at < format.size();) {
        if (format[at] != '%') {
            ++at;
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '%') {
            at += 2;
            continue;
        }
        if (seen) return false;
        Conversion c;
        c.begin = at++;
        if (at < format.size() && format[at] == '-') {
            c.left = true;
            ++at;
        }
        c.width = ReadDigits(format, &at);
        if (at < format.size() && format[at] == '.') {
            ++at;
            c.has_precision = true;
            c.precision = ReadDigits(format, &at);
        }
        if (at >= format.size() || format[at] != 's') return false;
        c.end = ++at;
        *conversion = c;
        seen = true;
    }
    return seen;
}

void AppendLiteral(std::string_view literal, std::string* out) {
    for (std::size_t at = 0; at < literal.size(); ++at) {
        out->push_back(literal[at]);
        if (literal[at] == '%' && at + 1 < literal.size() && literal[at + 1] == '%') ++at;
    }
}

// The text formatted by a column format, as printf would with that one text.
std::string FormatColumn(std::string_view format, std::string_view text) {
    Conversion c;
    if (!ParseColumnFormat(format, &c)) return {};
    std::string out;
    AppendLiteral(format.substr(0, c.begin), &out);
    const std::string_view shown = c.has_precision ? text.substr(0, std::min(c.precision, text.size())) : text;
    const std::size_t pad = c.width > shown.size() ? c.width - shown.size() : 0;
    if (!c.left) out.append(pad, ' ');
    out.append(shown);
    if (c.left) out.append(pad, ' ');
    AppendLiteral(format.substr(c.end), &out);
    return out;
}

}  // namespace

int ReportWriter::AddColumn(std::string_view format, int field) {
    if (field < 0 || field >= kReportFieldCount) return 0;
    if (column_count >= kReportFieldCount) return 0;
    Conversion conversion;
    if (format.size() > kFormatLimit || !ParseColumnFormat(format, &conversion)) return 0;
    const std::size_t at = static_cast<std::size_t>(column_count);
    column_formats[at] = std::string(format);
    column_fields[at] = field;
    ++column_count;
    return 1;
}

std::string ReportWriter::TextLine(const ReportFieldTexts& texts) {
    std::string line;
    for (std::int32_t c = 0; c < column_count; ++c) {
        const std::size_t at = static_cast<std::size_t>(c);
        const int field = column_fields[at];
        if (column_formats[at].empty() || texts.none[static_cast<std::size_t>(field)]) continue;
        std::string piece = FormatColumn(column_formats[at], BlankControls(texts[field]));
        if (piece.size() > kPieceLimit) piece.resize(kPieceLimit);
        line += piece;
    }
    longest_line = std::max<std::int32_t>(longest_line, static_cast<std::int32_t>(std::min<std::size_t>(line.size(), INT32_MAX)));
    line += "\r\n";
    return line;
}

int ReportWriter::WriteHeader(const ReportFieldTexts& texts) {
    if (mode == kReportModeText) {
        Write(TextLine(texts));
        return 1;
    }
    if (mode == kReportModeHtml) return WriteHtmlHeader(texts);
    return 0;
}

int ReportWriter::WriteRow(const ReportFieldTexts& texts, const ReportRowRecord* record) {
    if (params.MaxRow != 0 && rows_written >= params.MaxRow) return 0;
    if (mode == kReportModeText) {
        Write(TextLine(texts));
    } else if (mode == kReportModeHtml) {
        if (WriteHtmlRow(texts, record) == 0) return 0;
    } else {
        return 0;
    }
    ++rows_written;
    return 1;
}

int ReportWriter::WriteTotalRow(const ReportFieldTexts& texts, const ReportRowRecord* record) {
    total_row = true;
    const int written = WriteRow(texts, record);
    total_row = false;
    if (written != 0) --rows_written;
    return written;
}

int ReportWriter::WriteSeparator() {
    if (mode != kReportModeText) return 0;
    std::string line(static_cast<std::size_t>(std::max<std::int32_t>(longest_line, 0)), '-');
    line += "\r\n";
    Write(line);
    return 1;
}

int ReportWriter::WriteLine(std::string_view text) {
    if (mode == kReportModeText) {
        Write(std::string(text) + "<BR>");
    } else if (mode == kReportModeHtml) {
        Write(EscapeHtml(text) + "<BR>");
    } else {
        return 0;
    }
    return 1;
}

void ReportWriter::Release() {
    html_template = std::string();
    row_pattern = std::string();
    output.Close();
}

void ReportWriter::Write(std::string_view bytes) {
    // Write errors are not reported: the row still counts as written.
    std::size_t done = 0;
    (void)output.Write(bytes.data(), bytes.size(), &done);
}

}  // namespace engine
