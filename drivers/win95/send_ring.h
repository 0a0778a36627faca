#pragma once
// `SendRing`: the 4096-byte ring through which the library hands frames to the VxD (layout in
// platform/vxd/vxd_interface.h). The library writes the head, the reclaim offset, the entries and
// their ready bits; the VxD writes only the tail and the done bits, so neither side locks.
// The library side is used under the session's write mutex, one writer at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace transport {

class SendRing {
public:
    // The largest frame that fits an empty ring: the entry (word, frame length, context, frame)
    // must leave the head short of the ring's end, with room for a wrap mark.
    static constexpr std::uint32_t kLargestFrame = 4060;

    // A zeroed ring with the capacity set and every offset 0.
    SendRing();

    std::span<std::uint8_t> Bytes() { return {bytes_.get(), kSize}; }

    // Places one frame's entry (length, context, frame) and marks it ready, after taking back the
    // entries the VxD has sent. False when it does not fit now.
    bool Put(std::span<const std::uint8_t> frame, std::uint32_t context);

    // Every entry was taken back: nothing the VxD has not sent remains. A frame that does not fit
    // a drained ring never will, as the offsets move only with new entries.
    bool Drained();

private:
    static constexpr std::uint32_t kSize = 4096;
    void Reclaim();
    std::uint32_t Load(std::size_t offset);
    void Store(std::size_t offset, std::uint32_t value);

    // Aligned for the 32-bit words both sides access atomically.
    std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace transport
