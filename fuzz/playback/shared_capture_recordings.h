#pragma once
// At the start of a fuzzing run, the frames of the shared public captures (../shared/captures,
// damaged ones included) become extra seeds: each capture is recorded as the engine would record
// it, into a temporary folder that is added to the corpus folders of the command line.

namespace playback_fuzz {

// Adds the folder to argv when the command line names a corpus folder (a run over single files
// reproduces them and is left alone) and the shared captures are there.
void AddSharedCaptureRecordings(int* argc, char*** argv);

}  // namespace playback_fuzz
