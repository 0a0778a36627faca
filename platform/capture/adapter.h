#pragma once
// An adapter of the capture layer: what the capture driver binds to. A live network interface
// (libpcap, promiscuous, with frame send) and a pcap file played as an offline adapter are the two
// implementations; tests add their own.
//
// Life of an adapter: Create (the capture handle: the driver's protocol registration), Open (the
// link type must be the configured medium; then the largest frame size; then promiscuous mode),
// Start (frames flow to a FrameSink on the adapter's own receive thread), Send from any thread,
// Close (the receive thread has ended when it returns).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "include/capture/device_protocol.h"
#include "include/capture/link_header.h"

namespace platform::capture {

// Where the adapter delivers its frames. Receive and ReceiveComplete come from the adapter's
// receive thread only, one call at a time.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    // One frame: the bytes captured, link header first, and the frame's length on the wire (more
    // than frame.size() when the frame was captured short).
    virtual void Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) = 0;
    // The end of a burst of frames.
    virtual void ReceiveComplete() = 0;

    // For a source that must lose no frame (a capture file played unpaced). Each waits as long as
    // it has to and returns false only when Interrupt() ended the wait.
    // Waits until the device is open.
    virtual bool WaitUntilOpen() = 0;
    // Waits until the next frame can be taken without pushing out a block no read has taken:
    // the device is open and every closed block was handed to a read.
    virtual bool WaitForRoom() = 0;
    // Hands every frame taken so far to reads, waiting for the reads as needed.
    virtual bool Drain() = 0;
    // Ends the waits above, now and later; the adapter calls it when it closes.
    virtual void Interrupt() = 0;
};

// Why a step of an adapter failed; each is one of the driver's start-up events.
enum class AdapterFailure {
    kNone,
    kCreate,       // the capture handle cannot be made
    kOpen,         // the adapter cannot be opened, or its link type is not the medium
    kFrameSize,    // its largest frame size cannot be read
    kPromiscuous,  // promiscuous mode cannot be set
};

class Adapter {
public:
    virtual ~Adapter() = default;

    virtual AdapterFailure Create() = 0;
    virtual AdapterFailure Open(::capture::Medium medium) = 0;
    // What the last failing step said, for the host's own log.
    virtual std::string FailureText() const = 0;

    // After Open: the largest frame, link header included.
    virtual std::uint32_t LargestFrameSize() const = 0;
    // The adapter's hardware address; none for an offline adapter.
    virtual std::optional<::capture::HardwareAddress> HardwareAddress() const = 0;

    // Starts the receive thread; `sink` must outlive Close.
    virtual void Start(FrameSink& sink) = 0;
    // Sends one whole frame exactly as given; false when it was not sent.
    virtual bool Send(std::span<const std::uint8_t> frame) = 0;
    // Stops the receive thread (interrupting the sink's waits) and closes the adapter. Idempotent.
    virtual void Close() = 0;
};

}  // namespace platform::capture
