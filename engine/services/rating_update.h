#pragma once
// The ratings update: once a day the daily expiry asks whether a newer VTLDBASE.RTG is due; the
// update thread asks the ratings server (over HTTP/1.0, as a zip archive, or over the system's
// own TCP exchange, as a plain file), checks what arrives, puts it in place of VTLDBASE.RTG while
// the ratings are locked and reloads the ratings and the rule masks. The answer sets the next
// update time and may name another server. The current file stays in use until a good new one
// has arrived whole.
//
// Settings, section [Ratings] of vtldata.ini: "Enable Updates", "UseHTTP", "Server", "Port",
// "DBOption", "LastUpdate", "NextUpdate".
//
// One update runs at a time, on an engine thread that the engine's stop ends (through the stop
// event, which also cuts a download or a receive short) and waits for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/rating_update_reply.h"
#include "platform/fs/error.h"

namespace engine {


// The option value of a request: DBOption | (category list version << 8).
std::uint32_t RatingUpdateOption();

// Called by the daily expiry: starts the update thread when updates are enabled, NextUpdate is
// not -1 and lies before now, and no update runs.
void StartRatingUpdate();
// Called by the engine's stop after the stop event is set: waits for a running update's thread.
void StopRatingUpdate();
// Whether an update thread runs (tests).
bool RatingUpdateRunning();

// The update thread's work: up to five counted attempts, 100 seconds on the stop event between
// them; writes LastUpdate, NextUpdate and Server back after an answer of 1 or 2.
void RatingUpdateThread();

// One attempt over the chosen path.
RatingUpdateStatus RunRatingUpdate();

// Puts `new_file` in place of VTLDBASE.RTG of the program directory, as the update does once a
// new file has arrived: checked as a good ratings file (else result 8), replaced and reloaded
// under the ratings lock, with the rule masks recomputed before the lock is released (a failed
// replacement gives 9 and reloads the previous file). 0 when the new ratings are in force.
std::uint32_t ReplaceRatingsFile(const std::string& new_file);

// The step that puts a checked new file in place of the ratings file at `rtg_path`: a copy
// beside it renamed over it, so the file is whole before or after, never half-written. The step
// in force can be replaced (tests inject failures).
using RatingsFileReplaceStep = std::function<platform::fs::Error(const std::string& new_file,
                                                                 const std::string& rtg_path)>;
RatingsFileReplaceStep& RatingsFileReplace();
platform::fs::Error CopyBesideAndRename(const std::string& new_file, const std::string& rtg_path);

}  // namespace engine
