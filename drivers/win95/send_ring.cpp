#include "drivers/win95/send_ring.h"

#include <atomic>
#include <cstring>

#include "include/capture/little_endian.h"
#include "platform/vxd/vxd_interface.h"

namespace transport {

namespace vxd = platform::vxd;

namespace {

constexpr std::uint32_t EntrySize(std::size_t frame) {
    return static_cast<std::uint32_t>(vxd::kEntryWordSize +
                                      vxd::RoundUp4(static_cast<std::uint32_t>(frame + vxd::kSendEntryHeadSize)));
}

// An entry placed at the head must leave room for a wrap mark before the ring's end.
constexpr bool FitsBeforeEnd(std::uint32_t head, std::uint32_t need) {
    return head + need + vxd::kEntryWordSize < vxd::kRingCapacity;
}

static_assert(FitsBeforeEnd(0, EntrySize(SendRing::kLargestFrame)));
static_assert(!FitsBeforeEnd(0, EntrySize(SendRing::kLargestFrame + 1)));

}  // namespace

SendRing::SendRing() : bytes_(new std::uint8_t[kSize]()) {
    static_assert(kSize == vxd::kSendRingSize);
    Store(vxd::kRingCapacityOffset, vxd::kRingCapacity);
}

std::uint32_t SendRing::Load(std::size_t offset) {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(bytes_.get() + offset))
        .load(std::memory_order_acquire);
}

void SendRing::Store(std::size_t offset, std::uint32_t value) {
    std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(bytes_.get() + offset))
        .store(value, std::memory_order_release);
}

void SendRing::Reclaim() {
    std::uint32_t reclaim = Load(vxd::kRingReclaimOffset);
    const std::uint32_t tail = Load(vxd::kRingTailOffset);
    while (reclaim != tail) {
        const std::uint32_t word = Load(vxd::kRingHeaderSize + reclaim);
        if (word == vxd::kEntryWrap) {
            reclaim = 0;
            continue;
        }
        if ((word & vxd::kEntryReady) == 0 || (word & vxd::kEntryDone) == 0) break;
        reclaim += vxd::kEntryWordSize + (word & vxd::kEntryLengthMask);
    }
    Store(vxd::kRingReclaimOffset, reclaim);
}

bool SendRing::Drained() {
    Reclaim();
    const std::uint32_t head = Load(vxd::kRingHeadOffset);
    return Load(vxd::kRingReclaimOffset) == head && Load(vxd::kRingTailOffset) == head;
}

bool SendRing::Put(std::span<const std::uint8_t> frame, std::uint32_t context) {
    if (frame.size() > kLargestFrame) return false;
    Reclaim();
    const std::uint32_t need = EntrySize(frame.size());
    const std::uint32_t length = need - vxd::kEntryWordSize;
    const std::uint32_t head = Load(vxd::kRingHeadOffset);
    const std::uint32_t reclaim = Load(vxd::kRingReclaimOffset);

    // The head never reaches the end (a wrap mark always fits there) nor, from behind, the reclaim
    // offset (a full ring would look empty).
    std::uint32_t place = 0;
    if (head >= reclaim && FitsBeforeEnd(head, need)) {
        place = head;
    } else if (head >= reclaim && need < reclaim) {
        Store(vxd::kRingHeaderSize + head, vxd::kEntryWrap);
        place = 0;
    } else if (head < reclaim && head + need < reclaim) {
        place = head;
    } else {
        return false;
    }

    std::uint8_t* entry = bytes_.get() + vxd::kRingHeaderSize + place;
    capture::StoreLe32(entry + vxd::kEntryWordSize, static_cast<std::uint32_t>(frame.size()));
    capture::StoreLe32(entry + vxd::kEntryWordSize + 4, context);
    if (!frame.empty()) std::memcpy(entry + vxd::kEntryWordSize + vxd::kSendEntryHeadSize, frame.data(), frame.size());
    Store(vxd::kRingHeaderSize + place, vxd::kEntryReady | length);
    Store(vxd::kRingHeadOffset, place + need);
    return true;
}

}  // namespace transport
