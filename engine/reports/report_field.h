#pragma once
// ReportField: the 36 field texts every report hands its writer, one per placeholder of the
// HTML report templates. Indexes 0-2 belong to the page; 3-35 are columns. "#bar#" holds the
// semicolon-ended values of a stacked bar, "#multi-column#" semicolon-ended column values, and
// "#chart#" the address of a chart image.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum ReportField : int {
    kFieldTitle = 0,
    kFieldSubtitle,
    kFieldRowNumber,  // "#count#": the row number in a data row
    kFieldUser,
    kFieldSite,
    kFieldTime,
    kFieldVolume,
    kFieldCost,
    kFieldBaseline,
    kFieldIp,
    kFieldMac,
    kFieldDate,
    kFieldUrl,
    kFieldProductive,
    kFieldUnproductive,
    kFieldNeutral,
    kFieldNotRated,
    kFieldBar,
    kFieldAny,
    kFieldShare,
    kFieldMultiColumn,
    kFieldCategory,
    kFieldDuration,
    kFieldFirstAccess,
    kFieldLastAccess,
    kFieldHits,
    kFieldPerformance,
    kFieldBottleneck,
    kFieldApplication,
    kFieldErrVolume,
    kFieldErrVolPercent,
    kFieldRoute,
    kFieldHops,
    kFieldSubcount,
    kFieldChart,
    kFieldSubject,
};

inline constexpr int kReportFieldCount = 36;
// The first column field; the ones before it belong to the page.
inline constexpr int kFirstColumnField = kFieldUser;

// The template placeholder of a field.
std::string_view PlaceholderOf(int field);

// The 36 texts of a header or a row. A field marked `none` has no text at all, which leaves its
// column out of a text-mode header (an empty text still takes the column's width).
struct ReportFieldTexts {
    std::array<std::string, kReportFieldCount> text{};
    std::bitset<kReportFieldCount> none{};

    std::string& operator[](int field) { return text[static_cast<std::size_t>(field)]; }
    const std::string& operator[](int field) const { return text[static_cast<std::size_t>(field)]; }
};

// The node behind each field's text (0 = none), for drill-down links.
using ReportRowRecord = std::array<std::uint32_t, kReportFieldCount>;

}  // namespace engine
