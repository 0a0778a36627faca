#pragma once
// Walks the records of one `CaptureBlock` as a read returned it, never touching a byte outside it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "include/capture/capture_block.h"
#include "include/capture/link_header.h"

namespace capture {

class BlockWalker {
public:
    enum class End {
        kNotYet,    // records may follow
        kEndMark,   // a zero position, a zero RecordLength, or no room for another record
        kRefused,   // the rest of the block was dropped: a record that does not fit, or no end mark
    };

    BlockWalker() = default;
    // `block` holds exactly the bytes the read returned. With a medium, records whose data begins
    // with four zero bytes (data the driver could not fetch) are skipped; without one every record
    // is handed out, as a recording's playback needs.
    explicit BlockWalker(CaptureBlock block, std::optional<Medium> skip_unfetched = std::nullopt);
    explicit BlockWalker(std::span<std::uint8_t> block, std::optional<Medium> skip_unfetched = std::nullopt)
        : BlockWalker(CaptureBlock(block), skip_unfetched) {}

    // The block's sequence number; 0 when the block is shorter than one.
    std::uint32_t Sequence() const { return block_.Sequence(); }

    // The next record, or none at the end of the walk (which then stays ended).
    std::optional<CaptureRecord> Next();

    End end() const { return end_; }

private:
    std::optional<CaptureRecord> NextInBlock();

    CaptureBlock block_{{}};
    std::optional<Medium> skip_unfetched_;
    std::size_t cursor_ = 0;
    std::size_t left_ = 0;
    End end_ = End::kEndMark;
};

// True when the record's data (after the medium's link header) begins with four zero bytes.
bool HasUnfetchedData(const CaptureRecord& record, Medium medium);

}  // namespace capture
