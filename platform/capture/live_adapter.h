#pragma once
// A network interface as the capture driver's adapter, through libpcap: every frame on the wire
// in promiscuous mode, each burst that one read of the capture socket brings ending with a
// receive-complete, and frames sent as given.
//
// Promiscuous mode is taken as a membership of the capture socket, which needs no right beyond
// the one that made the socket (CAP_NET_RAW), and ends with the socket.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/capture/adapter.h"

struct pcap;

namespace platform::capture {

class LiveAdapter final : public Adapter {
public:
    // `name`: the interface; `hardware_address`: its address, as the net layer reported it.
    LiveAdapter(std::string name, std::optional<::capture::HardwareAddress> hardware_address);
    ~LiveAdapter() override;

    AdapterFailure Create() override;
    AdapterFailure Open(::capture::Medium medium) override;
    std::string FailureText() const override { return failure_text_; }
    std::uint32_t LargestFrameSize() const override { return largest_frame_; }
    std::optional<::capture::HardwareAddress> HardwareAddress() const override { return hardware_address_; }
    void Start(FrameSink& sink) override;
    bool Send(std::span<const std::uint8_t> frame) override;
    void Close() override;

private:
    void ReceiveFrames(FrameSink& sink);

    const std::string name_;
    const std::optional<::capture::HardwareAddress> hardware_address_;
    std::string failure_text_;
    pcap* handle_ = nullptr;
    bool activated_ = false;
    std::uint32_t largest_frame_ = 0;
    int wake_fd_ = -1;
    FrameSink* sink_ = nullptr;
    std::thread receiver_;
    std::mutex send_lock_;
};

}  // namespace platform::capture
