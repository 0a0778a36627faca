#include "platform/vxd/receive_store.h"

#include <algorithm>
#include <cstring>

#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"

namespace platform::vxd {

void ReceiveStore::Attach(std::span<std::uint8_t> area) {
    std::lock_guard hold(lock_);
    area_ = area;
    read_ = 0;
    used_ = 0;
    changed_.notify_all();
}

void ReceiveStore::Detach() {
    std::lock_guard hold(lock_);
    area_ = {};
    read_ = 0;
    used_ = 0;
    changed_.notify_all();
}

bool ReceiveStore::Put(std::span<const std::uint8_t> record) {
    std::lock_guard hold(lock_);
    if (area_.empty() || !HasRoomLocked(record.size())) {
        lost_ = true;
        return false;
    }
    const std::size_t write = (read_ + used_) % area_.size();
    const std::size_t first = std::min(record.size(), area_.size() - write);
    std::memcpy(area_.data() + write, record.data(), first);
    std::memcpy(area_.data(), record.data() + first, record.size() - first);
    used_ += record.size();
    return true;
}

void ReceiveStore::CopyOut(std::size_t from, std::span<std::uint8_t> out) const {
    const std::size_t start = from % area_.size();
    const std::size_t first = std::min(out.size(), area_.size() - start);
    std::memcpy(out.data(), area_.data() + start, first);
    std::memcpy(out.data() + first, area_.data(), out.size() - first);
}

std::size_t ReceiveStore::TakeBlock(std::span<std::uint8_t> out) {
    const std::size_t limit = std::min(out.size(), capture::kMaxBlockSize);
    std::lock_guard hold(lock_);
    capture::StoreLe32(out.data(), lost_ ? 1 : 0);
    lost_ = false;
    std::size_t cursor = capture::kSequenceSize;
    while (used_ >= capture::kRecordHeadSize) {
        std::uint8_t head[capture::kRecordHeadSize];
        CopyOut(read_, head);
        const std::size_t length = capture::LoadLe16(head + capture::kRecordLengthOffset);
        // The area is memory the library shares: a record length that no stored record has (it
        // was written over) ends the walk of the store, which would otherwise go round for ever
        // on a length of 0. What is left in it is lost, and the next block says so.
        if (length < capture::kRecordOverhead || length > capture::kMaxRecordLength || length > used_) {
            read_ = 0;
            used_ = 0;
            lost_ = true;
            break;
        }
        if (cursor + length + capture::kEndMarkSize > limit) break;
        CopyOut(read_, out.subspan(cursor, length));
        cursor += length;
        read_ = (read_ + length) % area_.size();
        used_ -= length;
    }
    if (used_ == 0) read_ = 0;
    capture::StoreLe32(out.data() + cursor, 0);
    changed_.notify_all();
    return cursor + capture::kEndMarkSize;
}

bool ReceiveStore::Empty() {
    std::lock_guard hold(lock_);
    return used_ == 0;
}

bool ReceiveStore::WaitForRoom() {
    std::unique_lock hold(lock_);
    // Without an area the record is lost whatever the wait; a wait would only stall the file.
    changed_.wait(hold, [&] { return interrupted_ || area_.empty() || HasRoomLocked(capture::kMaxRecordLength); });
    return !interrupted_;
}

bool ReceiveStore::Drain() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return interrupted_ || used_ == 0; });
    return !interrupted_;
}

void ReceiveStore::Interrupt() {
    std::lock_guard hold(lock_);
    interrupted_ = true;
    changed_.notify_all();
}

void ReceiveStore::Resume() {
    std::lock_guard hold(lock_);
    interrupted_ = false;
}

}  // namespace platform::vxd
