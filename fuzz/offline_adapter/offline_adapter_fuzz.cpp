// Fuzzes the offline adapter over a pcap file of any content: the open with its link-type check,
// then the whole file played unpaced into a sink, and a frame written back.
//
// Input: a byte whose bits 0-1 pick the configured medium (0 and 3 Ethernet, 1 Token Ring,
// 2 FDDI), then the file's bytes. Every frame indicated is at most as long as its length on the
// wire, which fits the 16-bit frame length, and the frames come in the file's order, as libpcap
// reads them, up to where the file can no longer be read; the play ends and drains.

#include <pcap/pcap.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/scratch_folder.h"
#include "include/capture/link_header.h"
#include "platform/capture/adapter.h"
#include "platform/capture/offline_adapter.h"

namespace {

namespace pc = platform::capture;
using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Frame {
    Bytes bytes;
    std::uint32_t wire = 0;
};

// Takes every frame at once, as an open device with room always would.
class Sink final : public pc::FrameSink {
public:
    void Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) override {
        Check(frame.size() <= wire_length);
        Check(wire_length <= 0xFFFF);
        std::lock_guard hold(lock_);
        frames_.push_back({Bytes(frame.begin(), frame.end()), wire_length});
    }
    void ReceiveComplete() override {}
    bool WaitUntilOpen() override { return !Interrupted(); }
    bool WaitForRoom() override { return !Interrupted(); }
    bool Drain() override {
        std::lock_guard hold(lock_);
        drained_ = true;
        changed_.notify_all();
        return !interrupted_;
    }
    void Interrupt() override {
        std::lock_guard hold(lock_);
        interrupted_ = true;
        changed_.notify_all();
    }
    // The play's end; false after a bound that only a hang reaches.
    bool WaitForDrain() {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(30), [&] { return drained_; });
    }
    std::vector<Frame> Frames() {
        std::lock_guard hold(lock_);
        return frames_;
    }

private:
    bool Interrupted() {
        std::lock_guard hold(lock_);
        return interrupted_;
    }
    std::mutex lock_;
    std::condition_variable changed_;
    bool drained_ = false;
    bool interrupted_ = false;
    std::vector<Frame> frames_;
};

// The frames libpcap reads from the file, as far as it reads, those too long for the 16-bit
// frame length left out.
std::vector<Frame> PcapFrames(const std::string& path) {
    std::vector<Frame> frames;
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_MICRO, error);
    if (file == nullptr) return frames;
    pcap_pkthdr* header = nullptr;
    const std::uint8_t* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) {
        const std::uint32_t wire = std::max(header->len, header->caplen);
        if (wire > 0xFFFF) continue;
        frames.push_back({Bytes(data, data + header->caplen), wire});
    }
    pcap_close(file);
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const ::capture::Medium kMedia[] = {::capture::Medium::Ethernet, ::capture::Medium::TokenRing,
                                               ::capture::Medium::Fddi, ::capture::Medium::Ethernet};
    const ::capture::Medium medium = kMedia[data[0] & 3];
    const std::string& folder = fuzz_support::ScratchFolder("vtl-fuzz-offline.");
    const std::string path = folder + "/played.pcap";
    const std::string sent = folder + "/sent.pcap";
    std::remove(sent.c_str());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    pc::OfflineAdapter adapter(path, false, sent);
    Check(adapter.Create() == pc::AdapterFailure::kNone);
    if (adapter.Open(medium) != pc::AdapterFailure::kNone) {
        Check(!adapter.FailureText().empty());
        adapter.Close();
        return 0;
    }
    Check(adapter.LargestFrameSize() >= 1514);
    Check(!adapter.HardwareAddress());
    Sink sink;
    adapter.Start(sink);
    Check(sink.WaitForDrain());
    Check(adapter.Finished());
    const std::vector<Frame> frames = sink.Frames();
    if (!frames.empty()) Check(adapter.Send(frames.front().bytes));
    adapter.Close();

    const std::vector<Frame> expected = PcapFrames(path);
    Check(frames.size() == expected.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Check(frames[i].bytes == expected[i].bytes);
        Check(frames[i].wire == expected[i].wire);
    }
    return 0;
}
