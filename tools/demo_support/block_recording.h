#pragma once
// What the engine's recording of the blocks it read tells: how many blocks and frames the engine
// has taken from its capture source. The engine appends one item per block, so a reader that
// keeps its place can follow the file while the engine writes it.

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct RecordingTally {
    std::uint64_t blocks = 0;
    std::uint64_t frames = 0;
};

class RecordingReader {
public:
    explicit RecordingReader(std::string path) : path_(std::move(path)) {}

    // Reads the items written since the last call; a half-written item waits for the next call.
    // False when the file holds something other than a recording.
    bool Update();

    const RecordingTally& tally() const { return tally_; }

private:
    std::string path_;
    std::uint64_t offset_ = 0;
    RecordingTally tally_;
};

// The frames of one block as the capture contract lays it out (the walker's count).
std::uint64_t FramesInBlock(std::vector<std::uint8_t>& block);

}  // namespace demo
