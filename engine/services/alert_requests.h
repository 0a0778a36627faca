#pragma once
// The console's alert requests: the number of alerts, the alert after a given one, and saving an
// alert. The engine's alerts are fixed: no request adds or removes one. Numbers and the 132-byte
// AlertEntry travel little-endian. In BlockOnlyMode the count is 0 and the others are refused
// (error 5).

#include <cstdint>
#include <span>

namespace engine {

struct ConsoleConnection;

// Reply u32 the number of alerts.
int GetAlertCount(ConsoleConnection& connection, std::span<std::uint8_t> data);
// Data: at least 4 bytes, the u32 id of the alert before the wanted one (0: the first). Reply
// in one frame of 136 bytes: u32 1 and the next alert, or u32 0, the id asked for and zeros.
int GetNextAlert(ConsoleConnection& connection, std::span<std::uint8_t> data);
// Data: at least 132 bytes, the AlertEntry. Reply u32 1, or 0 when it was not stored (Id 0, a
// text the settings file cannot keep, a failed write).
int SaveAlert(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
