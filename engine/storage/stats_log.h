#pragma once
// Where the statistics store's failures are logged: "%s line %d error %d" in the engine log.

namespace engine {

inline constexpr char kStatsUnit[] = "database";

void LogStatsSystemError(int line, int code);

}  // namespace engine
