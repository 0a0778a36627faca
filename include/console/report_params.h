#pragma once
// ReportParams: the one record that describes a report, as the console, the administration
// program, the web extension and the engine's scheduler write it, and its text form:
//
//   "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %lg %u %u"
//
// with the 18 fields CmdID, Since, Until, Refresh, Flags, Options, TrafficKind, TrafficValue,
// NodeID, BreakBy, SortOrder, ColorBy, Reserved, BaseCode, BaseDate, Cost, MaxRow and NodeCount,
// followed by " %u" for each node id. The ids are split over frames or settings keys by each
// caller's own rules, so the formatter writes the 18 fields and single ids, and the parser tells
// where the ids begin. Numbers are written and read as the C locale has them, whatever locale the
// process runs in: a comma never becomes Cost's decimal point.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

inline constexpr int kReportParamsFields = 18;

struct ReportParams {
    std::uint32_t CmdID = 0;          // the client's command number
    std::uint32_t BothProtocols = 0;  // console-side, not in the text
    std::uint32_t ChosenView = 0;     // console-side, not in the text
    std::int32_t Since = 0;           // DBTime; negative: seconds before the newest record
    std::int32_t Until = 0;           // 0: now; negative as Since
    std::uint32_t Refresh = 0;        // the client's refresh interval, seconds
    std::uint32_t SpareWord = 0;      // console-side, not in the text
    std::uint32_t Flags = 0;          // written and read in hexadecimal
    std::uint32_t Options = 0;        // written and read in hexadecimal
    std::uint32_t TrafficKind = 1;
    std::uint32_t TrafficValue = 0;
    std::uint32_t NodeID = 0;
    std::uint32_t BreakBy = 0;
    std::uint32_t SortOrder = 0;
    std::uint32_t ColorBy = 0;
    // The series key that feeds the sort value, -1 every series. The console's main view keeps
    // its arrangement here (-1 total usage, 2 unproductive, 3 productive): the same keys.
    std::int32_t Reserved = -1;
    std::uint32_t BaseCode = 0;
    std::uint32_t BaseDate = 0;
    double Cost = 10.0;
    std::uint32_t MaxRow = 0;
    std::uint32_t NodeCount = 0;  // the ids the text announces
    // The record's own node ids; holds NodeCount ids once they have all been read.
    std::vector<std::uint32_t> NodeIds;

    friend bool operator==(const ReportParams&, const ReportParams&) = default;
};

// The 18 fields in the text form, without node ids.
std::string FormatReportParams(const ReportParams& params);

// " %u": one node id as it follows the fields or an earlier id.
std::string FormatNodeId(std::uint32_t id);

struct ReportParamsScan {
    int fields = 0;       // fields read, in text order: all 18 for a complete text
    std::size_t end = 0;  // where the scan stopped: after the 18th field, where the ids begin
};

// Reads the fields of the text into `params`, in order, until one does not match; the fields not
// read keep the values `params` had. Numbers read as the C library's scanf reads them (a
// negative %u wraps, %x takes an optional 0x), so every writer's texts are understood.
ReportParamsScan ParseReportParams(std::string_view text, ReportParams* params);

// Reads one " %u" id at *pos (blanks before it skipped) and moves *pos past it; false, with
// *pos unchanged, when no number stands there.
bool ParseNodeId(std::string_view text, std::size_t* pos, std::uint32_t* id);

// Whether only blanks are left from pos on.
bool OnlyBlanksFrom(std::string_view text, std::size_t pos);

}  // namespace console
