#pragma once
// What the engine's recording of the blocks it read tells: how many blocks and frames the engine
// has taken from its capture source. The engine appends one item per block, so a reader that
// keeps its place can follow the file while the engine writes it. The reader takes what was added
// in large reads over one open of the file, so following a busy engine costs little beside it.

#include <cstdint>
#include <span>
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
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // Reads the items written since the last call; a half-written item waits for the next call.
    // False when the file holds something other than a recording.
    bool Update();

    const RecordingTally& tally() const { return tally_; }

private:
    // Counts the whole items at the start of `pending_` and drops them; false on a foreign item.
    bool CountItems();

    std::string path_;
    int fd_ = -1;
    std::uint64_t read_to_ = 0;           // where the next read of the file begins
    std::vector<std::uint8_t> pending_;   // bytes read but not yet counted: a part of an item
    std::vector<std::uint8_t> chunk_;     // what one read brings
    RecordingTally tally_;
};

// The frames of one block as the capture contract lays it out (the walker's count).
std::uint64_t FramesInBlock(std::span<std::uint8_t> block);

}  // namespace demo
