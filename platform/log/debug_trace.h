#pragma once
// Debug trace output, the stand-in for a debugger's output window: texts go to a sink (standard
// error unless a test sets its own) when the process-wide debug level is at least the level a
// text is written at.

#include <functional>
#include <string_view>

namespace platform::log {

void SetDebugLevel(int level);
int DebugLevel();
bool DebugEnabled(int min_level);

using TraceSink = std::function<void(std::string_view)>;
// Sends trace output to `sink` (empty: standard error) and returns the sink it replaces.
TraceSink SetTraceSink(TraceSink sink);

// Sends `text` as it is (callers end their lines) when DebugLevel() >= min_level.
void Trace(int min_level, std::string_view text);
// Sends "<local time "%c"> <unit> line <line>" and a line feed when DebugLevel() >= min_level.
void TraceSourceLine(int min_level, std::string_view unit, int line);

}  // namespace platform::log
