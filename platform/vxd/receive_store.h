#pragma once
// The VxD's store of captured records: a circular byte queue laid in the receive area that the
// library registered, filled by the adapter's receive thread and emptied block by block by reads.
// A record that finds no room is lost, and the next block says so. For a source that must lose no
// frame (a capture file played unpaced) the store also lets the receive thread wait for room.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

namespace platform::vxd {

class ReceiveStore {
public:
    // Records go into `area` from now on; whatever was stored before is dropped.
    void Attach(std::span<std::uint8_t> area);
    // No area any more: every record is lost until the next Attach.
    void Detach();

    // Stores one whole `CaptureRecord`; false (and the loss noted) when it does not fit.
    bool Put(std::span<const std::uint8_t> record);

    // Writes one `CaptureBlock` into `out` (at most out.size() bytes, at least 8): the first u32 is
    // 1 when records were lost since the last block, else 0; then as many whole records as fit,
    // oldest first, and the end mark. Returns the block's byte count (8 when none was waiting). A
    // stored record whose length was written over drops the rest of the store as lost.
    std::size_t TakeBlock(std::span<std::uint8_t> out);

    bool Empty();

    // For the receive thread of a source that must lose nothing; each returns false once
    // Interrupt() was called. Waits until a record of any size fits.
    bool WaitForRoom();
    // Waits until every stored record was read.
    bool Drain();
    void Interrupt();
    // Ends the effect of Interrupt() (a new adapter starts).
    void Resume();

private:
    void CopyOut(std::size_t from, std::span<std::uint8_t> out) const;
    bool HasRoomLocked(std::size_t bytes) const { return area_.size() - used_ >= bytes; }

    std::mutex lock_;
    std::condition_variable changed_;
    std::span<std::uint8_t> area_;
    std::size_t read_ = 0;  // offset of the oldest record
    std::size_t used_ = 0;
    bool lost_ = false;
    bool interrupted_ = false;
};

}  // namespace platform::vxd
