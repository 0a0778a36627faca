#pragma once
// The adapter side of the capture data path: what the data path asks of the adapter it is bound
// to, and the statuses the two sides exchange. The driver host fills it with a real adapter;
// tests fill it with a scripted frame source.
//
// The adapter drives the data path through CaptureDataPath's Protocol... calls:
//   ProtocolReceive for each frame, with its link header and a look-ahead of the bytes after it;
//   ProtocolReceiveComplete at the end of each burst of frames;
//   ProtocolTransferDataComplete and ProtocolSendComplete for transfers and sends it answered
//   with kNdisStatusPending.
// ProtocolReceive and ProtocolReceiveComplete come from one thread at a time (the adapter's
// receive thread), as an adapter indicates its frames one after the other; transfer and send
// completions and the device requests may come from any thread.

#include <cstdint>
#include <span>

namespace driver {

using NdisStatus = std::uint32_t;

inline constexpr NdisStatus kNdisStatusSuccess = 0x00000000;
inline constexpr NdisStatus kNdisStatusPending = 0x00000103;
inline constexpr NdisStatus kNdisStatusFailure = 0xC0000001;
inline constexpr NdisStatus kNdisStatusResources = 0xC000009A;

// The adapter's handle of one indicated frame, valid until ProtocolReceive returns.
using ReceiveContext = const void*;

// A preallocated packet of the data path, lent to the adapter for one transfer or one send and
// handed back with its completion.
struct Packet;

class AdapterPort {
public:
    virtual ~AdapterPort() = default;

    // Copies buffer.size() bytes of the frame's data (after the link header), from `offset`, into
    // `buffer`. Called only from inside ProtocolReceive for that frame. Returns kNdisStatusPending
    // when ProtocolTransferDataComplete(packet, ...) will follow; any other status finishes the
    // transfer at once, with `bytes_transferred` set.
    virtual NdisStatus TransferData(ReceiveContext context, std::uint32_t offset,
                                    std::span<std::uint8_t> buffer, Packet* packet,
                                    std::uint32_t& bytes_transferred) = 0;

    // Sends `frame` exactly as given. Returns kNdisStatusPending when ProtocolSendComplete(packet,
    // ...) will follow; any other status is the send's result. `frame` stays valid until then.
    virtual NdisStatus Send(std::span<const std::uint8_t> frame, Packet* packet) = 0;
};

}  // namespace driver
