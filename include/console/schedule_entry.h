#pragma once
// ScheduleEntry: one scheduled report, a 124-byte header followed by the report's ReportParams.
// The header travels little-endian in the console protocol (GetNextSchedule, SaveSchedule), the
// ReportParams after it in its text form:
//
//    0  u32       Id      schedule number; 0 in a save request = new
//    4  i32       Type    the client's report type number
//    8  u32       Enable  0 = off
//   12  char[32]  Title
//   44  u32       Freq    1 daily, 2 weekly, 3 monthly
//   48  i32       Date    weekday 0 (Sunday) to 6 for weekly, day of month for monthly
//   52  u32       When    minutes after midnight
//   56  u32       Send    1 mail the report to szSend, 2 save it as the file szSend
//   60  char[64]  szSend  recipients or file path

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "include/console/report_params.h"

namespace console {

inline constexpr std::size_t kScheduleHeaderSize = 124;
inline constexpr std::size_t kScheduleTitleSize = 32;
inline constexpr std::size_t kScheduleSendSize = 64;

struct ScheduleEntry {
    std::uint32_t Id = 0;
    std::int32_t Type = 0;
    std::uint32_t Enable = 0;
    std::string Title;
    std::uint32_t Freq = 0;
    std::int32_t Date = 0;
    std::uint32_t When = 0;
    std::uint32_t Send = 0;
    std::string szSend;
    ReportParams Params;

    friend bool operator==(const ScheduleEntry&, const ScheduleEntry&) = default;
};

using ScheduleHeaderBytes = std::array<std::uint8_t, kScheduleHeaderSize>;

// The header only; texts longer than their field less its terminator are cut.
ScheduleHeaderBytes EncodeScheduleHeader(const ScheduleEntry& entry);

// Fills the header fields of `entry` (its Params untouched); false when fewer than 124 bytes are
// given. Bytes after the header are not read.
bool DecodeScheduleHeader(std::span<const std::uint8_t> bytes, ScheduleEntry* entry);

}  // namespace console
