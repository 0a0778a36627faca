#pragma once
// The pieces the text report's layouts share: field texts held to their size, the string table's
// titles, a run's named series and its cells, shares in per cent, and the layouts of each kind.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reports/report_field.h"
#include "engine/identity/endpoint_id.h"

namespace engine {

struct ReportQueryContext;
struct ReportRow;
class ReportWriter;

// A field text holds at most this many characters.
inline constexpr size_t kFieldTextLimit = 63;

// Sets a field's text, cut to kFieldTextLimit characters.
void SetField(ReportFieldTexts& texts, int field, std::string_view text);

// The engine's text of a string identifier; empty when the table has none.
std::string EngineText(unsigned id);

// A format's "%s" conversions (with "-", a width and a precision) filled with the texts in
// order, and "%%" as "%"; anything else is copied as it stands, so a table text can never read
// what it was not given.
std::string FillTextFormat(std::string_view format, std::initializer_list<std::string_view> texts);

// The run's display name of a node; empty for none.
std::string NodeName(ReportQueryContext& context, EndpointID id);

// One series of a text report.
struct TextSeries {
    uint32_t key = 0;
    int32_t column = -1;  // -1: the key has no column and counts as 0
    std::string name;
};

// The run's series that have a name, in ascending key order, at most 128: by SeriesName, or
// for CmdID 14 every series named by PortName with the ColorBy as its type.
std::vector<TextSeries> NamedSeries(ReportQueryContext& context);

// Whether the run measures volume (bytes) rather than active time (seconds).
bool MeasuresVolume(const ReportQueryContext& context);

// The cell of a row (its place in the run's rows) and a column in the measure's array; 0 for a
// column of -1.
uint64_t MeasureCell(const ReportQueryContext& context, size_t row, int32_t column);

// The share of `part` in `whole` in whole per cent, rounded and held to 0..100; a whole of 0
// counts as 1.
int SharePercent(uint64_t part, uint64_t whole);

// The share field of each rating level: 0 (not rated) in field 16 up to 3 (productive) in 13.
inline constexpr int kRatingShareField[4] = {kFieldNotRated, kFieldNeutral, kFieldUnproductive,
                                             kFieldProductive};

// The four share columns of the rating levels, "%-30s" each, titled Productive to Not Rated.
void AddRatingShareColumns(ReportWriter& writer, ReportFieldTexts& titles);

// The layouts by kind. Each writes the header and its rows.
bool WriteTrafficText(ReportQueryContext& context);             // BreakBy 1 and 2
bool WriteNodeTableText(ReportQueryContext& context);           // BreakBy 3
bool WriteIntervalText(ReportQueryContext& context, uint32_t interval);  // 4 (86400), 5 (3600)
bool WriteShareText(ReportQueryContext& context);               // BreakBy 9
bool WriteChartPage(ReportQueryContext& context);               // BreakBy 13

}  // namespace engine
