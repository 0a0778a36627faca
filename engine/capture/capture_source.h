#pragma once
// `CaptureSource`: the one source the engine reads captured frames from, chosen once at start: a
// playback of a recorded capture file, the Windows 95 transport library, or the capture device.
// It gives the rest of the engine one read (a whole `CaptureBlock`) and one write (one raw frame).
//
// Reads come from the analysis threads, writes from them and from name discovery, all at once and
// without a lock of their own; Close may come while reads wait, and wakes them. After Close every
// read gives nothing and every write fails.

#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>

#include "engine/capture/capture_channel.h"
#include "engine/capture/playback_file.h"
#include "include/capture/device_client.h"

namespace engine {

class CaptureSource {
public:
    // OpenCaptureSource: a playback when the playback script sets one up; otherwise the transport
    // (Windows 95 family) or the device, whose failures are reported to the host as errors (the
    // engine then serves without capture). Then finds the local addresses. Whether capture runs.
    bool Open();

    // CloseCaptureSource: clears the open flag and ends the source.
    void Close();

    // `CaptureSource::Read`: bytes of one block; 0 when the source is not open or gave nothing.
    uint32_t Read(std::span<uint8_t> buffer);

    // `CaptureSource::Write`: whether the frame was sent; false when the source is not open. A
    // playback takes every frame and discards it.
    bool Write(std::span<const uint8_t> frame);

    // The hardware address of the device's adapter; none for an offline adapter, and when the
    // source is not the device.
    std::optional<capture::HardwareAddress> AdapterAddress();

    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    bool IsPlayback() const { return playback_.load(std::memory_order_acquire); }
    bool IsDevice() const { return device_.load(std::memory_order_acquire); }

private:
    bool OpenDeviceLocked();

    // Held shared by every read, write and close (a device read may wait long in it), and
    // exclusively while the channel is replaced.
    std::shared_mutex lock_;
    CaptureChannel channel_;
    std::atomic<bool> open_{false};
    std::atomic<bool> playback_{false};
    std::atomic<bool> device_{false};

    capture::DeviceClient device_client_;
    PlaybackFile playback_file_;
};

// The engine's capture source.
CaptureSource& TheCaptureSource();

}  // namespace engine
