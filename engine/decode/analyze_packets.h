#pragma once
// The body of a packet-analysis thread (index 0 or 1, one per capture buffer set), which the
// engine runs as AnalyzePackets (analysis_seam.h). It owns its packet buffer of 8192 + 8 x index
// bytes (the read size selects the driver's buffer set) and decodes packets until the engine's
// stop event is set, then the rest of the block it holds. With [PreLoad] Enable it decodes into a
// PreloadCache of its own, whose connection table stays in the engine's list of connection tables
// while the thread runs and after it, until the shutdown has written the last statistics slice.

namespace engine {

// 0 when the stop event ended it; 1 when its buffer could not be allocated (message 7 was
// reported as an error).
int RunAnalyzePackets(int thread_index);

// Takes the caches of the ended analysis threads off the list of connection tables and frees
// them. The shutdown calls it once the database's close has written what they counted since the
// last minute's update.
void ReleaseEndedAnalysisCaches();

}  // namespace engine
