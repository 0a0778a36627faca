#pragma once
// The engine log ("vtldata.log" in the program directory, emptied at load) and the engine's
// message texts. Lines are "%c" local time, a colon and the text; each line opens and closes the
// file, and a line that cannot be written is dropped.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The source unit the spine names in its system-error lines.
inline constexpr char kSpineUnit[] = "VTLDATA";

void SetEngineLogPath(const std::string& path);
std::string EngineLogPath();
// Empties the engine log (creating it); false when it cannot be opened.
bool EmptyEngineLog();

// Appends one line to file, or to the engine log when file is empty.
void WriteLog(std::string_view text, const std::string& file = std::string());

// "%s line %d error %d": the source unit, the source line and the system error code.
void LogSystemError(std::string_view unit, int line, int code);

// Writes the text of a message identifier (at most 255 characters) to the engine log.
void LogResourceString(unsigned message_id);

// The text of a message identifier, at most max_chars characters, with "%1", "%2" ... replaced by
// the inserts; empty (and the failure logged) when the identifier has no text.
std::string FormatResourceMessage(unsigned message_id, size_t max_chars,
                                  std::initializer_list<std::string_view> inserts = {});

// The hook several Parts pass formatted trace texts through; it writes nothing.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends "<local time> <unit> line <line>" to the debug trace output; callers decide by DebugLevel.
void TraceSourceLine(std::string_view unit, int line);

// Points the shared modules' log hook (password file, record scrambler, database layer) at the
// engine log.
void InstallModuleLogHook();

}  // namespace engine
