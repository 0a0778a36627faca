#include "include/capture/block_walker.h"

#include "include/capture/little_endian.h"

namespace capture {

namespace {
constexpr std::size_t kUnfetchedMarkSize = 4;
}  // namespace

BlockWalker::BlockWalker(CaptureBlock block, std::optional<Medium> skip_unfetched)
    : block_(block), skip_unfetched_(skip_unfetched) {
    if (block_.Bytes().size() >= kSequenceSize) {
        cursor_ = kSequenceSize;
        left_ = block_.Bytes().size() - kSequenceSize;
        end_ = End::kNotYet;
    }
}

std::optional<CaptureRecord> BlockWalker::Next() {
    while (std::optional<CaptureRecord> record = NextInBlock()) {
        if (!skip_unfetched_ || !HasUnfetchedData(*record, *skip_unfetched_)) return record;
    }
    return std::nullopt;
}

std::optional<CaptureRecord> BlockWalker::NextInBlock() {
    if (end_ != End::kNotYet) return std::nullopt;
    const std::uint8_t* at = block_.Bytes().data() + cursor_;
    if (left_ < kEndMarkSize || LoadLe32(at) == 0) {
        end_ = End::kEndMark;
        return std::nullopt;
    }
    // The record's length lies 8 bytes in; a cursor may stand 4 bytes before the block's end
    // (a block cut short after a record), so the head must be there before it is read.
    if (left_ < kRecordHeadSize) {
        end_ = End::kRefused;
        return std::nullopt;
    }
    const std::size_t length = LoadLe16(at + kRecordLengthOffset);
    if (length == 0) {
        end_ = End::kEndMark;
        return std::nullopt;
    }
    // A record shorter than its own head and terminator would make its reader run into the next
    // record; one longer than what is left would run off the block. Either drops the rest.
    // Nothing after the record means the block has no end mark: it is dropped with the rest.
    if (length < kRecordOverhead || length > kMaxRecordLength || length >= left_) {
        end_ = End::kRefused;
        return std::nullopt;
    }
    CaptureRecord record(block_.Bytes().subspan(cursor_, length));
    cursor_ += length;
    left_ -= length;
    return record;
}

bool HasUnfetchedData(const CaptureRecord& record, Medium medium) {
    const std::span<const std::uint8_t> captured = record.Captured();
    const std::optional<std::size_t> header = LinkHeaderLength(medium, captured);
    if (!header || captured.size() < *header + kUnfetchedMarkSize) return false;
    return LoadLe32(captured.data() + *header) == 0;
}

}  // namespace capture
