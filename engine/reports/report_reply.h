#pragma once
// What every reply of a report run begins or ends with: the echo of its parameters, as the run
// resolved them, and the error reply of a run that cannot go on. A run for a file or a page has
// no reply connection: its echo sends nothing and its errors go to the engine log.

#include <cstddef>

namespace engine {

struct ReportQueryContext;

// The error numbers of a report run, answered "Error:%X".
namespace report_error {
inline constexpr int kBadBaseCode = 1;    // a baseline period the run does not know
inline constexpr int kUnknownQuery = 4;   // records handed back for a query of another run
inline constexpr int kServerError = 4;    // "Error:4": a report that failed in the server
inline constexpr int kNoMemory = 98;      // string 98 "Not enough memory to generate report."
inline constexpr int kUnknownReport = 99; // string 99 "Unknown report type."
}  // namespace report_error

// Room for the text of one echo frame, its NUL included.
inline constexpr size_t kEchoFrameSize = 2026;

// Keeps the request's Since and Until in the context and puts the range the run resolved in
// their place; then, with a reply connection, sends the parameters in their text form with the
// node ids: as many ids as fit behind the fields in the first frame, the rest in further frames,
// each frame ending in a NUL. No empty frame follows: the rows do. False when a send failed.
bool EchoReportParams(ReportQueryContext& context);

// "Error:%X" with its NUL and the closing empty frame on the reply connection (which closes the
// reply: the completion flag is set once both went out), or the same text as a line of the
// engine log when there is no connection.
void SendReportError(ReportQueryContext& context, int number);

// The end of a report run that writes its own rows: the run is complete when `done`, else the
// reply ends in "Error:4" (which sets the flag itself on a connection).
void FinishReportRun(ReportQueryContext& context, bool done);

}  // namespace engine
