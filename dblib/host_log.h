#pragma once
// The logging functions of every program that links the database library: the library shows
// nothing on screen and reports each failure through these two. A host program names its own log
// file when it starts and calls InstallHostLogHook, so that the lines of the small shared modules
// (the record-file scrambler, the password file) land in the same log.
//
// The lines take the engine's form ("%c" local time, ":", the text, a line feed, appended) unless
// the host hands its own line writer: then every line's text goes to it, and the host decides the
// line's form, its file and whether its first line empties that file.
//
// A line that cannot be written is dropped and the caller goes on. The library calls them only
// from the thread that runs its operation.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dblib {

// The program's own log; an empty path (the default) writes nowhere.
void SetHostLogFile(std::string_view path);
std::string HostLogFile();

// A host's writer of one log line: the text as the caller gave it (no time, no line end) and the
// file the caller named, empty for the program's own log.
using HostLineWriter = std::function<void(std::string_view text, std::string_view log_file)>;
// Hands every later line to `writer`; an empty one brings back the engine's form.
void SetHostLineWriter(HostLineWriter writer);

// Appends "<local time in the "%c" form>:<text>" and a line end to the program's own log.
void WriteLog(std::string_view text);
// The same line to `log_file` instead.
void WriteLog(std::string_view text, std::string_view log_file);

// Writes "<source> line <line> <message text of code>", cut to 1023 characters, to the
// program's own log; an error number without a text gives an empty message text.
void LogSystemError(std::string_view source, int line, uint32_t code);

// Points the module log hook of the platform log layer at the two functions above.
void InstallHostLogHook();

}  // namespace dblib
