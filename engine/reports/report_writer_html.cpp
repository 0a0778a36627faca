// ReportWriter in HTML mode: the header row and the data rows of a template's table.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/reports/record_classifiers.h"
#include "engine/reports/report_text_safety.h"
#include "engine/reports/report_writer.h"
#include "engine/reports/template_text.h"

namespace engine {
namespace {

constexpr std::size_t npos = std::string::npos;

// The texts of a semicolon-ended list; what follows the last semicolon is no item.
std::vector<std::string_view> ItemsOf(std::string_view text) {
    std::vector<std::string_view> items;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(';', at);
        if (end == npos) break;
        items.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

// The number at the start of a text as atoi reads it, held to the range of an int.
std::int32_t NumberAt(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = std::min<std::int64_t>(value * 10 + (text[at++] - '0'), INT32_MAX);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// A bar value: the item's leading digits, held to 32 bits.
std::uint64_t BarValue(std::string_view item) {
    std::size_t at = 0;
    while (at < item.size() && item[at] == ' ') ++at;
    std::uint64_t value = 0;
    while (at < item.size() && item[at] >= '0' && item[at] <= '9') {
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(item[at++] - '0'), UINT32_MAX);
    }
    return value;
}

// Offset of the last `pattern` (compared without case) that begins at or before `at`.
std::size_t FindLastNoCase(std::string_view text, std::string_view pattern, std::size_t at) {
    if (pattern.size() > text.size()) return npos;
    for (std::size_t i = std::min(at, text.size() - pattern.size()) + 1; i-- > 0;) {
        if (FindNoCase(text.substr(i, pattern.size()), pattern) == 0) return i;
    }
    return npos;
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};

// The cell of the placeholder at `at`: from the nearest "<TD" before it through the first "/TD>"
// after it. Without either, the placeholder's own side ends there.
Span CellAt(std::string_view row, std::size_t at, std::size_t length) {
    Span cell{at, at + length};
    const std::size_t open = at > 0 ? FindLastNoCase(row, "<TD", at - 1) : npos;
    if (open != npos) cell.begin = open;
    const std::size_t close = FindNoCase(row, "/TD>", at + length);
    if (close != npos) cell.end = close + 4;
    return cell;
}

// Inserts copies of a cell before it until there are `wanted` cells, while the row, a copy and
// 40 bytes per copy so far stay below the working buffer's size; the number of cells made.
std::int32_t RepeatCell(std::string* row, Span cell, std::int32_t wanted, std::uint32_t working_size) {
    const std::string copy = row->substr(cell.begin, cell.size());
    std::int32_t made = 1;
    while (made < wanted &&
           row->size() + copy.size() + 40 * static_cast<std::size_t>(made - 1) < working_size) {
        row->insert(cell.begin, copy);
        ++made;
    }
    return made;
}

// Replaces the next `pattern` at or after *from with `text`, moving *from past it.
void ReplaceNext(std::string* row, std::string_view pattern, std::string_view text, std::size_t* from) {
    const std::size_t at = row->find(pattern, *from);
    if (at == npos) return;
    row->replace(at, pattern.size(), text);
    *from = at + text.size();
}

// The image name of series i of a stacked bar, by ColorBy.
std::string SeriesImageName(std::uint32_t color_by, std::size_t i) {
    const char* prefix = color_by == 5 ? "r" : color_by == 3 ? "s" : color_by == 2 ? "io" : color_by == 14 ? "dne" : nullptr;
    if (prefix == nullptr) return {};
    return prefix + std::to_string(i);
}

bool HasDrillDown(std::uint32_t cmd_id, int field) {
    return ((cmd_id == 1 || cmd_id == 2 || cmd_id == 3) && (field == kFieldUser || field == kFieldSite)) ||
           (cmd_id == 5 && field == kFieldDate);
}

// The request text of the drill-down report from a row's node: one node's report of users (or,
// from a site field, of sites), with its blanks as plus signs.
std::string DrillDownRequest(const console::ReportParams& from, int field, std::uint32_t node) {
    console::ReportParams p = from;
    p.NodeIds.clear();
    p.CmdID = field == kFieldSite ? 9 : 8;
    p.Flags = field == kFieldSite ? 4 : 6;
    p.NodeID = node;
    p.BreakBy = 2;
    p.SortOrder = 3;
    p.Options = 0xD0000;
    p.NodeCount = 0;
    std::string text = console::FormatReportParams(p);
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
}

}  // namespace

bool ReportWriter::TableRow(int n, std::string* row) const {
    row->clear();
    const std::string_view text(html_template);
    const std::size_t table = text.find("<TABLE");
    if (table == npos) return false;
    // Rows count from "<TABLE" and end at its "</TABLE>".
    const std::size_t table_end = text.find("</TABLE>", table);
    const std::string_view body = text.substr(table, table_end == npos ? npos : table_end - table);
    ExtractTableRow(body, n, row, working_size, "<TR", "</TR>");
    return !row->empty();
}

int ReportWriter::WriteHtmlHeader(const ReportFieldTexts& texts) {
    std::string row;
    std::string pattern;
    if (!TableRow(1, &row) || !TableRow(2, &pattern)) return 0;
    multi_column_count = 0;
    for (int field = kFirstColumnField; field < kReportFieldCount; ++field) {
        const std::string_view placeholder = PlaceholderOf(field);
        const std::size_t at = row.find(placeholder);
        if (at == npos) continue;
        const std::string& text = texts[field];
        const Span cell = CellAt(row, at, placeholder.size());
        if (text.empty()) {
            row.erase(cell.begin, cell.size());
            continue;
        }
        if (field == kFieldMultiColumn) {
            const std::vector<std::string_view> items = ItemsOf(text);
            if (items.empty()) {
                row.erase(cell.begin, cell.size());
                continue;
            }
            multi_column_count = RepeatCell(&row, cell, static_cast<std::int32_t>(std::min<std::size_t>(items.size(), INT32_MAX)), working_size);
            std::size_t from = cell.begin;
            for (std::int32_t i = 0; i < multi_column_count; ++i) {
                ReplaceNext(&row, placeholder, EscapeHtml(items[static_cast<std::size_t>(i)]), &from);
            }
            continue;
        }
        row.replace(at, placeholder.size(), EscapeHtml(text));
    }
    Write(row);
    return 1;
}

bool ReportWriter::PreparePattern(const ReportFieldTexts& texts, std::string* pattern) {
    if (!TableRow(2, pattern)) return false;
    for (int field = kFirstColumnField; field < kReportFieldCount; ++field) {
        const std::string_view placeholder = PlaceholderOf(field);
        const std::size_t at = pattern->find(placeholder);
        if (at == npos) continue;
        const Span cell = CellAt(*pattern, at, placeholder.size());
        if (texts[field].empty()) {
            pattern->erase(cell.begin, cell.size());
        } else if (field == kFieldMultiColumn) {
            if (multi_column_count < 1) {
                pattern->erase(cell.begin, cell.size());
            } else {
                RepeatCell(pattern, cell, multi_column_count, working_size);
            }
        } else if (field == kFieldBar) {
            // The full bar's width is the cell's own, between its "<TD" and the placeholder.
            const std::size_t width = FindNoCase(*pattern, "WIDTH=", cell.begin);
            bar_width = width != npos && width < at ? NumberAt(*pattern, width + 6) : 0;
        } else if (field == kFieldChart) {
            const std::size_t end = pattern->find("</T", at);
            const std::string_view rest = std::string_view(*pattern).substr(at, end == npos ? npos : end - at);
            const std::size_t width = FindNoCase(rest, "WIDTH=");
            const std::size_t height = FindNoCase(rest, "HEIGHT=");
            bar_width = width != npos ? NumberAt(rest, width + 6) : 500;
            chart_height = height != npos ? static_cast<std::uint32_t>(NumberAt(rest, height + 7)) : 300;
        }
    }
    return true;
}

int ReportWriter::WriteHtmlRow(const ReportFieldTexts& texts, const ReportRowRecord* record) {
    std::string row;
    if (row_pattern.empty()) {
        if (!PreparePattern(texts, &row)) return 0;
        if (row.size() <= kRowPatternKept) row_pattern = row;
    } else {
        row = row_pattern;
    }
    const std::string count = total_row ? std::string() : std::to_string(rows_written + 1);
    const std::string_view count_text(count);
    ReplaceFirstText(&row, PlaceholderOf(kFieldRowNumber), &count_text);

    for (int field = kFirstColumnField; field < kReportFieldCount; ++field) {
        const std::string_view placeholder = PlaceholderOf(field);
        const std::size_t at = row.find(placeholder);
        if (at == npos) continue;
        const std::string& text = texts[field];
        if (field == kFieldBar) {
            DrawBar(&row, at, text);
        } else if (field == kFieldMultiColumn) {
            const std::vector<std::string_view> items = ItemsOf(text);
            std::size_t from = at;
            // Every cell gets its item; cells beyond the items are left empty.
            for (std::int32_t i = 0; i < std::max<std::int32_t>(multi_column_count, 1); ++i) {
                const std::size_t item = static_cast<std::size_t>(i);
                ReplaceNext(&row, placeholder, item < items.size() ? EscapeHtml(items[item]) : std::string(), &from);
            }
        } else if (text.empty()) {
            // A later row without this text: the cell stays, empty.
            row.erase(at, placeholder.size());
        } else if (record != nullptr && HasDrillDown(params.CmdID, field) &&
                   (*record)[static_cast<std::size_t>(field)] != 0) {
            const std::string link = "<A HREF=\"" + std::string(kDrillDownAddress) +
                                     DrillDownRequest(params, field, (*record)[static_cast<std::size_t>(field)]) +
                                     "\">" + EscapeHtml(text) + "</A>";
            row.replace(at, placeholder.size(), link);
        } else if (field == kFieldUrl && IsLinkableUrl(text)) {
            const std::string url = EscapeHtml(text);
            row.replace(at, placeholder.size(), "<A HREF=\"" + url + "\">" + url + "</A>");
        } else {
            row.replace(at, placeholder.size(), EscapeHtml(text));
        }
    }
    Write(row);
    return 1;
}

void ReportWriter::DrawBar(std::string* row, std::size_t at, std::string_view items_text) {
    const std::size_t series = SeriesCountOf(params.ColorBy);
    const std::vector<std::string_view> items = ItemsOf(items_text);
    std::vector<std::uint64_t> values(series, 0);
    for (std::size_t i = 0; i < series && i < items.size(); ++i) values[i] = BarValue(items[i]);
    std::uint64_t total = series < items.size() ? BarValue(items[series]) : 0;
    if (total == 0) total = 1;
    if (rows_written == 0) {
        bar_scale = total;
        if (bar_width <= 10) bar_width = 100;
    }
    std::uint64_t sum = 0;
    for (const std::uint64_t v : values) sum += v;
    if (sum == 0) sum = 1;
    for (std::uint64_t& v : values) v = v * total / sum;

    // The element that holds the placeholder, normally an IMG tag, gives way to one copy per
    // series with a value, left to right in series order.
    const std::string_view placeholder = PlaceholderOf(kFieldBar);
    Span element{at, at + placeholder.size()};
    const std::size_t open = row->rfind('<', at);
    if (open != npos) element.begin = open;
    const std::size_t close = row->find('>', at + placeholder.size());
    if (close != npos) element.end = close + 1;
    const std::string original = row->substr(element.begin, element.size());
    row->erase(element.begin, element.size());
    const std::uint64_t scale = bar_scale == 0 ? 1 : bar_scale;
    for (std::size_t i = series; i-- > 0;) {
        if (values[i] == 0) continue;
        std::string copy = original;
        const std::string name = SeriesImageName(params.ColorBy, i);
        const std::string_view name_view(name);
        ReplaceFirstText(&copy, placeholder, &name_view);
        std::uint64_t width = bar_width <= 0 ? 0 : static_cast<std::uint64_t>(bar_width) * values[i] / scale;
        width = std::clamp<std::uint64_t>(width, 1, INT32_MAX);
        const std::size_t gt = copy.find('>');
        if (gt != npos) copy.insert(gt, " WIDTH=" + std::to_string(width));
        row->insert(element.begin, copy);
    }
}

}  // namespace engine
