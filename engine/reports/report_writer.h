#pragma once
// ReportWriter: the one output object of every report written to a file. A report kind hands it
// 36 field texts per row (ReportField) and never needs to know the mode:
// - text mode writes fixed-width lines from columns with printf-like formats ("%-20s", "%10s"),
//   each line ended by CRLF; control characters of the texts become blanks;
// - HTML mode fills the table of an HTML template: the header row from the header texts, then
//   one copy of the template's second table row per data row, with bars, repeated columns, chart
//   cells and drill-down links; every text is escaped for HTML.
//
// The caller sets the writer up field by field (params, mode, output, and in HTML mode the
// template and the working buffer's size), writes the parts of the page outside the table
// itself, and releases the writer. A template without "<TABLE" and two table rows gets no rows:
// WriteHeader and WriteRow write nothing and return 0, and the caller writes the rest as it is.
//
// A writer belongs to one report run on one thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/reports/report_field.h"
#include "include/console/report_params.h"
#include "platform/fs/file.h"

namespace engine {

inline constexpr std::uint32_t kReportModeText = 0;
inline constexpr std::uint32_t kReportModeHtml = 1;

// A prepared row pattern up to this size is kept for the rows after the first; a longer one is
// prepared again for every row.
inline constexpr std::size_t kRowPatternKept = 4095;

// The address that drill-down links call, followed by the new report's text.
inline constexpr std::string_view kDrillDownAddress = "/cgi-bin/vtlhttp.dll?Submit=vtlrequest&vtlrequest=";

class ReportWriter {
  public:
    // Set up by the caller.
    console::ReportParams params;  // a copy, with its own node list
    std::uint32_t mode = kReportModeText;  // any value but text or HTML writes no rows
    platform::fs::File output;             // only appended to
    std::string html_template;             // the whole template (HTML mode)
    // The working buffer's size: the longest header row or row pattern taken from the template,
    // and the bound on the copies of a "#multi-column#" cell.
    std::uint32_t working_size = 0;

    // State of the run.
    std::string row_pattern;  // the prepared row pattern; empty until the first data row
    std::uint32_t rows_written = 0;
    std::int32_t bar_width = 0;  // of a full bar, or the chart's width
    std::uint32_t chart_height = 0;
    std::uint64_t bar_scale = 0;  // the total of the first data row
    bool total_row = false;
    std::int32_t multi_column_count = 0;

    // Text-mode columns.
    std::array<std::string, kReportFieldCount> column_formats{};
    std::array<std::int32_t, kReportFieldCount> column_fields{};
    std::int32_t column_count = 0;
    std::int32_t longest_line = 0;

    // Appends a text-mode column: a format taking one text ("%-30s", "%10s": flags "-", a width
    // and a precision, and "%%") and the field it shows. 0 when the field is outside 0-35, the
    // columns are full, or the format is not of that kind.
    int AddColumn(std::string_view format, int field);

    // The header row: each text is a column's title. In HTML mode an empty title removes its
    // column; in text mode a field marked none is left out. 1 when written.
    int WriteHeader(const ReportFieldTexts& texts);

    // One data row; `record` gives the node behind each field for drill-down links. 1 when
    // written, 0 when not (MaxRow reached, no row pattern, no such mode).
    int WriteRow(const ReportFieldTexts& texts, const ReportRowRecord* record = nullptr);

    // A total row: as WriteRow, without a row number, and not counted.
    int WriteTotalRow(const ReportFieldTexts& texts, const ReportRowRecord* record = nullptr);

    // Text mode: a line of dashes as long as the longest line so far. HTML mode: nothing, 0.
    int WriteSeparator();

    // The text followed by "<BR>", escaped in HTML mode.
    int WriteLine(std::string_view text);

    // Frees the template and the buffers and closes the output.
    void Release();

  private:
    bool TableRow(int n, std::string* row) const;
    int WriteHtmlHeader(const ReportFieldTexts& texts);
    int WriteHtmlRow(const ReportFieldTexts& texts, const ReportRowRecord* record);
    bool PreparePattern(const ReportFieldTexts& texts, std::string* pattern);
    std::string TextLine(const ReportFieldTexts& texts);
    void DrawBar(std::string* row, std::size_t at, std::string_view items);
    void Write(std::string_view bytes);
};

}  // namespace engine
