#pragma once
// AlertEntry: one alert as it travels in the console protocol (GetNextAlert, SaveAlert) and as
// the engine keeps it in vtldata.ini. 132 bytes, little-endian:
//
//    0  u32       Id         alert number, not 0
//    4  i32       Type       0 periodic usage alert, 1 daily new-node alert
//    8  char[32]  Name       title
//   40  u32       Enable     0 = off
//   44  u32       From       minutes after midnight when the periodic window opens
//   48  u32       To         minutes after midnight when it closes
//   52  u32       Freq       hours between periodic runs
//   56  u32       When       minutes after midnight of the daily run
//   60  double    Threshold  hours of use above which a node is reported
//   68  char[64]  Email      recipients

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace console {

inline constexpr std::size_t kAlertEntrySize = 132;
inline constexpr std::size_t kAlertNameSize = 32;
inline constexpr std::size_t kAlertEmailSize = 64;

struct AlertEntry {
    std::uint32_t Id = 0;
    std::int32_t Type = 0;
    std::string Name;
    std::uint32_t Enable = 0;
    std::uint32_t From = 0;
    std::uint32_t To = 0;
    std::uint32_t Freq = 0;
    std::uint32_t When = 0;
    double Threshold = 0;
    std::string Email;

    friend bool operator==(const AlertEntry&, const AlertEntry&) = default;
};

using AlertEntryBytes = std::array<std::uint8_t, kAlertEntrySize>;

// Texts longer than their field less its terminator are cut.
AlertEntryBytes EncodeAlertEntry(const AlertEntry& entry);

// False when fewer than 132 bytes are given; bytes after the record are not read.
bool DecodeAlertEntry(std::span<const std::uint8_t> bytes, AlertEntry* entry);

}  // namespace console
