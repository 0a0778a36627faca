#pragma once
// At the start of a fuzzing run, the frames of the shared public captures (../shared/captures,
// malformed ones included) become extra seeds: they are written as inputs of the decoder's fuzz
// target into a temporary folder, which is added to the corpus folders of the command line.

namespace decode_fuzz {

// Adds the folder to argv when the command line names a corpus folder (a run over single files
// reproduces them and is left alone) and the shared captures are there.
void AddSharedCaptureSeeds(int* argc, char*** argv);

}  // namespace decode_fuzz
