#pragma once
// A pcap file as an adapter. Its frames are indicated as they were captured (a frame captured
// short keeps its length on the wire), either as fast as the reader takes them or paced by their
// timestamps. Played unpaced, it loses nothing: it starts with the first open of the device and
// never pushes out a block no read has taken, but waits for the read (a live adapter, like the
// paced file, drops such blocks as the wire does not wait). Frames written to it are never sent:
// they are appended to a pcap file, and the write succeeds. It has no hardware address.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/capture/adapter.h"
#include "platform/capture/pcap_writer.h"
#include "platform/runtime/event.h"

struct pcap;

namespace platform::capture {

class OfflineAdapter final : public Adapter {
public:
    // `sent_path`: where frames written to the adapter are appended.
    OfflineAdapter(std::string pcap_file, bool paced, std::string sent_path);
    ~OfflineAdapter() override;

    AdapterFailure Create() override;
    AdapterFailure Open(::capture::Medium medium) override;
    std::string FailureText() const override { return failure_text_; }
    std::uint32_t LargestFrameSize() const override;
    std::optional<::capture::HardwareAddress> HardwareAddress() const override { return std::nullopt; }
    void Start(FrameSink& sink) override;
    bool Send(std::span<const std::uint8_t> frame) override;
    void Close() override;

    // Set once the receive thread has indicated the file's last frame (tests wait for it).
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

private:
    void PlayUnpaced(FrameSink& sink);
    void PlayPaced(FrameSink& sink);
    // False at the end of the file (or where it cannot be read on).
    bool NextFrame(std::span<const std::uint8_t>& frame, std::uint32_t& wire_length,
                   std::int64_t& timestamp);

    const std::string pcap_file_;
    const bool paced_;
    const std::string sent_path_;
    std::string failure_text_;
    pcap* handle_ = nullptr;
    std::unique_ptr<char[]> read_buffer_;  // the file's, while the handle is open
    std::unique_ptr<PcapWriter> sent_;
    FrameSink* sink_ = nullptr;
    std::thread receiver_;
    runtime::Event stop_{runtime::ResetMode::kManual};
    std::atomic<bool> finished_{false};
};

}  // namespace platform::capture
