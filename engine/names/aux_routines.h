#pragma once
// `AuxRoutines`: the name-discovery and schedule thread. Each round does the most urgent of: the
// database reset, the day change (expiry), the NetWare user refresh, one due machine's
// questions; then the alerts or scheduled reports that are due. It runs until the stop event.

#include <cstdint>

namespace engine {

struct AuxRoutineState {
    uint32_t next_reset = 0;
    int day = 0;
    uint32_t user_refresh_mark = 0;
    bool netware = false;
};

// Step 1: the marks are now, the reset scheduled, the NetWare client started, and (unless
// BlockOnlyMode) the report schedule and alerts loaded.
AuxRoutineState StartAuxRoutines();
// One round of the loop; the milliseconds to wait on the stop event before the next (0: none).
uint32_t AuxRound(AuxRoutineState& state);
// Step 3: the schedule and alerts freed (unless BlockOnlyMode), the NetWare client ended.
void EndAuxRoutines(const AuxRoutineState& state);

// The thread: start, rounds until the stop event, end. Returns 0.
int AuxRoutines();

// Hands the capture device's adapter address to the decoder as the engine's own; an offline
// adapter or a playback gives none, and the decoder then learns it from the traffic.
void InitNetBios();

}  // namespace engine
