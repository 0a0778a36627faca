#include "platform/capture/offline_adapter.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/capture/link_type.h"
#include "platform/runtime/clock.h"

namespace platform::capture {

namespace {

// FrameLength is 16 bits: a frame above this never comes from an adapter of the driver's media.
constexpr std::uint32_t kLargestWireFrame = 0xFFFF;
constexpr std::size_t kReadBufferSize = 1 << 20;

}  // namespace

OfflineAdapter::OfflineAdapter(std::string pcap_file, bool paced, std::string sent_path)
    : pcap_file_(std::move(pcap_file)), paced_(paced), sent_path_(std::move(sent_path)) {}

OfflineAdapter::~OfflineAdapter() { Close(); }

AdapterFailure OfflineAdapter::Create() { return AdapterFailure::kNone; }

AdapterFailure OfflineAdapter::Open(::capture::Medium medium) {
    char error[PCAP_ERRBUF_SIZE] = {};
    std::FILE* file = std::fopen(pcap_file_.c_str(), "rb");
    if (file == nullptr) {
        failure_text_ = pcap_file_ + ": " + std::strerror(errno);
        return AdapterFailure::kOpen;
    }
    // A capture of hundreds of megabytes read a few kilobytes at a time costs more in reads than
    // in the frames.
    read_buffer_ = std::make_unique<char[]>(kReadBufferSize);
    std::setvbuf(file, read_buffer_.get(), _IOFBF, kReadBufferSize);
    handle_ = pcap_fopen_offline_with_tstamp_precision(file, PCAP_TSTAMP_PRECISION_MICRO, error);
    if (handle_ == nullptr) {
        std::fclose(file);
        failure_text_ = error;
        return AdapterFailure::kOpen;
    }
    const int link_type = pcap_datalink(handle_);
    const std::optional<::capture::Medium> file_medium = MediumOfLinkType(link_type);
    if (!file_medium || *file_medium != medium) {
        failure_text_ = "link type " + std::to_string(link_type) + " of " + pcap_file_ + " is not the configured medium";
        pcap_close(handle_);
        handle_ = nullptr;
        return AdapterFailure::kOpen;
    }
    sent_ = std::make_unique<PcapWriter>(sent_path_, static_cast<std::uint32_t>(link_type));
    return AdapterFailure::kNone;
}

std::uint32_t OfflineAdapter::LargestFrameSize() const {
    // A file's snapshot length says nothing of its frames' lengths on the wire, and a transfer
    // must never be refused for a frame the file holds.
    return kLargestWireFrame;
}

void OfflineAdapter::Start(FrameSink& sink) {
    sink_ = &sink;
    receiver_ = std::thread([this, &sink] {
        if (paced_) {
            PlayPaced(sink);
        } else {
            PlayUnpaced(sink);
        }
    });
}

bool OfflineAdapter::NextFrame(std::span<const std::uint8_t>& frame, std::uint32_t& wire_length,
                               std::int64_t& timestamp) {
    for (;;) {
        pcap_pkthdr* header = nullptr;
        const std::uint8_t* data = nullptr;
        // A damaged or truncated file ends where it can no longer be read.
        if (pcap_next_ex(handle_, &header, &data) != 1) return false;
        const std::uint32_t wire = std::max(header->len, header->caplen);
        if (wire > kLargestWireFrame) continue;
        frame = std::span<const std::uint8_t>(data, header->caplen);
        wire_length = wire;
        timestamp = (static_cast<std::int64_t>(header->ts.tv_sec) * 1'000'000 + header->ts.tv_usec) * 10;
        return true;
    }
}

void OfflineAdapter::PlayUnpaced(FrameSink& sink) {
    std::span<const std::uint8_t> frame;
    std::uint32_t wire_length = 0;
    std::int64_t timestamp = 0;
    // The whole file is one burst: blocks go to the reader as they fill, and the last one when
    // the file is done.
    while (NextFrame(frame, wire_length, timestamp)) {
        if (!sink.WaitForRoom()) return;
        sink.Receive(frame, wire_length);
    }
    finished_.store(true, std::memory_order_release);
    sink.Drain();
}

void OfflineAdapter::PlayPaced(FrameSink& sink) {
    // The file's time starts with the first open, so that a reader sees it from its beginning.
    if (!sink.WaitUntilOpen()) return;
    const std::int64_t start = runtime::CurrentClock()->Monotonic();
    std::span<const std::uint8_t> frame;
    std::uint32_t wire_length = 0;
    std::int64_t timestamp = 0;
    std::int64_t first = 0;
    bool have_first = false;
    bool in_burst = false;
    while (NextFrame(frame, wire_length, timestamp)) {
        if (!have_first) {
            first = timestamp;
            have_first = true;
        }
        const std::int64_t due = start + std::max<std::int64_t>(timestamp - first, 0);
        for (;;) {
            const std::int64_t now = runtime::CurrentClock()->Monotonic();
            if (now >= due) break;
            // The frames due so far make one burst; the next comes when its first frame is due.
            if (in_burst) {
                sink.ReceiveComplete();
                in_burst = false;
            }
            const std::int64_t wait = (due - now + runtime::kTicksPerMillisecond - 1) / runtime::kTicksPerMillisecond;
            if (stop_.Wait(static_cast<std::uint32_t>(std::min<std::int64_t>(wait, 60'000)))) return;
        }
        if (stop_.IsSet()) return;
        sink.Receive(frame, wire_length);
        in_burst = true;
    }
    if (in_burst) sink.ReceiveComplete();
    finished_.store(true, std::memory_order_release);
}

bool OfflineAdapter::Send(std::span<const std::uint8_t> frame) {
    return sent_ != nullptr && sent_->Append(frame) == 0;
}

void OfflineAdapter::Close() {
    stop_.Set();
    // The sink may be gone after the first close.
    if (sink_ != nullptr) sink_->Interrupt();
    sink_ = nullptr;
    if (receiver_.joinable()) receiver_.join();
    if (handle_ != nullptr) {
        pcap_close(handle_);
        handle_ = nullptr;
    }
}

}  // namespace platform::capture
