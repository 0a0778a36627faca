#pragma once
// The bits and codes of a ReportParams that the engine's report code reads. Other bits are the
// clients' own and pass through untouched.

#include <cstdint>

namespace engine {

// ReportParams Flags.
namespace report_flag {
inline constexpr uint32_t kVolume = 0x1;          // measure bytes instead of seconds
inline constexpr uint32_t kOtherNodeRows = 0x2;   // rows are the other nodes, not the report nodes
inline constexpr uint32_t kDescending = 0x4;      // sorts of the text, e-mail and performance reports
inline constexpr uint32_t kGroupReport = 0x8;     // local ends replaced by their user group
inline constexpr uint32_t kSummaryRow = 0x10;     // every record adds into one row
inline constexpr uint32_t kInvertFilter = 0x80;   // inverts the application and category filters
inline constexpr uint32_t kPerformanceFromStats = 0x20000000;
}  // namespace report_flag

// ReportParams Options.
namespace report_option {
inline constexpr uint32_t kNoEvents = 0x10000;          // leave out records of type 1
inline constexpr uint32_t kNoType0 = 0x20000;           // leave out records of type 0
inline constexpr uint32_t kExcludeIntranet = 0x40000;   // only local-to-remote records
inline constexpr uint32_t kShowMainDestination = 0x80000;
inline constexpr uint32_t kAll = 0x100000;
inline constexpr uint32_t kIncludeBaseline = 0x200000;
inline constexpr uint32_t kIncludeCost = 0x400000;
}  // namespace report_option

// ReportParams TrafficKind: what TrafficValue filters by. Other kinds filter nothing.
namespace traffic_kind {
inline constexpr uint32_t kAll = 1;
inline constexpr uint32_t kDirection = 2;    // 1 outgoing, 0 incoming
inline constexpr uint32_t kApplication = 3;  // traffic type; 0xFFFFFFFF no filter
inline constexpr uint32_t kCategory = 4;
inline constexpr uint32_t kRating = 5;
inline constexpr uint32_t kPort = 6;
inline constexpr uint32_t kSocket = 7;
inline constexpr uint32_t kAnyApplication = 0xFFFFFFFF;
}  // namespace traffic_kind

// ReportParams ColorBy: the series (columns) of a report.
namespace color_by {
inline constexpr uint32_t kOne = 1;
inline constexpr uint32_t kDirection = 2;
inline constexpr uint32_t kTrafficType = 3;
inline constexpr uint32_t kCategory = 4;
inline constexpr uint32_t kRating = 5;
inline constexpr uint32_t kPort = 6;
inline constexpr uint32_t kSocket = 7;
inline constexpr uint32_t kTrafficKind = 14;
}  // namespace color_by

// ReportParams BreakBy: the report kinds the node collection tells apart.
namespace break_by {
inline constexpr uint32_t kNodeTable = 3;
inline constexpr uint32_t kEvents = 8;
}  // namespace break_by

// The record types the filter tells apart.
namespace stats_type {
inline constexpr uint16_t kZero = 0;
inline constexpr uint16_t kEvent = 1;
inline constexpr uint16_t kTcp = 4;
inline constexpr uint16_t kUdp = 5;
inline constexpr uint16_t kIpx = 6;
inline constexpr uint16_t kSpx = 7;
}  // namespace stats_type

}  // namespace engine
