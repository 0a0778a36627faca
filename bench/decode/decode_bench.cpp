// The packet decoder on a large capture, against a plain libpcap read of the same file in the
// same run. The capture is written by the project's own frame generator: a few thousand local
// hosts talking to remote sites over TCP (web and mail, with SYNs that start conversations over),
// DNS and NetBIOS name traffic over UDP, ICMP, and some IPX and AppleTalk; 2^20 frames.
//
// The decoder is timed alone: the frames are read into capture blocks before, as the capture
// source delivers them, and handed to DecodePacket record by record with the engine's default
// seams. At the end the ratio of the two rates of frames per second is printed.

#include <benchmark/benchmark.h>
#include <pcap/pcap.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/decode/decode_packet.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/stream_table.h"
#include "engine/tables/table_sizes.h"
#include "include/capture/block_builder.h"
#include "include/capture/block_walker.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/frames/pcap_frames.h"

namespace {

using namespace test_frames;

constexpr size_t kFrames = 1 << 20;
constexpr int kHosts = 3000;
constexpr int kSites = 20000;

Bytes Payload(std::mt19937& rng, size_t max) {
    Bytes b(rng() % max);
    for (uint8_t& byte : b) byte = uint8_t('a' + rng() % 26);
    return b;
}

std::vector<Bytes> Generate() {
    std::mt19937 rng(20240601);
    const Mac router = MacOf(0x01);
    std::vector<Bytes> frames;
    frames.reserve(kFrames);
    const Bytes get = Text("GET /index.html HTTP/1.1\r\nHost: www.example.com\r\nAccept: */*\r\n\r\n");
    while (frames.size() < kFrames) {
        const uint32_t h = rng() % kHosts;
        const Mac host_mac{0x00, 0x50, 0x56, 0x00, uint8_t(h >> 8), uint8_t(h)};
        const uint32_t host = Ip(192, 168, uint8_t(h / 250), uint8_t(h % 250 + 2));
        const uint32_t s = rng() % kSites;
        const uint32_t site = Ip(uint8_t(20 + s % 200), uint8_t(s >> 8), uint8_t(s), 80);
        const uint16_t port = uint16_t(1024 + rng() % 60000);
        const uint32_t r = rng() % 100;
        if (r < 60) {  // a burst of one web conversation
            frames.push_back(TcpFrame(router, host_mac, host, site, port, 80, kSyn));
            frames.push_back(TcpFrame(host_mac, router, site, host, 80, port, kSyn | kAck));
            frames.push_back(TcpFrame(router, host_mac, host, site, port, 80, kAck | kPsh, get));
            for (int i = 0; i < 6; ++i)
                frames.push_back(TcpFrame(host_mac, router, site, host, 80, port, kAck, Payload(rng, 1400)));
            frames.push_back(TcpFrame(router, host_mac, host, site, port, 80, kAck));
        } else if (r < 75) {
            frames.push_back(TcpFrame(router, host_mac, host, site, port, 25, kAck | kPsh, Payload(rng, 600)));
        } else if (r < 88) {
            frames.push_back(UdpFrame(router, host_mac, host, Ip(192, 168, 0, 1), port, 53, Payload(rng, 40)));
            frames.push_back(UdpFrame(host_mac, router, Ip(192, 168, 0, 1), host, 53, port, Payload(rng, 200)));
        } else if (r < 93) {
            frames.push_back(UdpFrame(MacOf(0xFF), host_mac, host, Ip(192, 168, 255, 255), 137, 137, Payload(rng, 50)));
        } else if (r < 96) {
            frames.push_back(EthernetII(router, host_mac, kTypeIp, Ipv4(host, site, 1, Icmp(8, 0, Payload(rng, 56)))));
        } else if (r < 98) {
            frames.push_back(EthernetII(MacOf(0xFF), host_mac, kTypeIpx,
                                        Ipx(4, {1, MacOf(0x30), 0x0451}, {1, host_mac, 0x4003}, Payload(rng, 100))));
        } else {
            frames.push_back(EthernetII(MacOf(0xFF), host_mac, kTypeAppleTalk, Ddp(2, 0xFE, 3, Payload(rng, 60))));
        }
    }
    frames.resize(kFrames);
    return frames;
}

// The capture file, written once.
const std::string& CaptureFile() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "vtl-decode-bench.pcap").string();
        if (!WritePcap(file, kLinkEthernet, Generate())) std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return file;
    }();
    return path;
}


void BM_LibpcapRead(benchmark::State& state) {
    const std::string& file = CaptureFile();
    uint64_t frames = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        char error[PCAP_ERRBUF_SIZE];
        pcap_t* pcap = pcap_open_offline(file.c_str(), error);
        if (!pcap) {
            state.SkipWithError(error);
            return;
        }
        pcap_pkthdr* header;
        const u_char* data;
        while (pcap_next_ex(pcap, &header, &data) == 1) {
            sum += header->caplen + data[0];
            ++frames;
        }
        pcap_close(pcap);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// The capture as capture blocks, handed out record by record, over and over.
class BlockBuffer final : public engine::PacketBuffer {
public:
    explicit BlockBuffer(const std::vector<PcapFrame>& frames) {
        std::vector<uint8_t> block(capture::kMaxBlockSize);
        auto builder = std::make_unique<capture::BlockBuilder>(block);
        uint32_t sequence = 0;
        uint64_t timestamp = 0;
        for (const PcapFrame& frame : frames) {
            if (!builder->Append(++timestamp, frame.frame_length, frame.captured)) {
                block.resize(builder->Finish(++sequence));
                blocks_.push_back(block);
                block.assign(capture::kMaxBlockSize, 0);
                builder = std::make_unique<capture::BlockBuilder>(block);
                builder->Append(timestamp, frame.frame_length, frame.captured);
            }
        }
        block.resize(builder->Finish(++sequence));
        blocks_.push_back(block);
        walker_ = capture::BlockWalker(blocks_[0]);
    }

    std::optional<capture::CaptureRecord> ReadCaptureRecord() override {
        for (;;) {
            if (std::optional<capture::CaptureRecord> record = walker_.Next()) return record;
            next_ = (next_ + 1) % blocks_.size();
            walker_ = capture::BlockWalker(blocks_[next_]);
        }
    }

private:
    std::vector<std::vector<uint8_t>> blocks_;
    size_t next_ = 0;
    capture::BlockWalker walker_;
};

void BM_DecodePacket(benchmark::State& state) {
    const std::optional<PcapFile> file = ReadPcap(CaptureFile());
    if (!file) {
        state.SkipWithError("cannot read the capture");
        return;
    }
    const Subnet local{Ip(192, 168, 0, 0), Ip(255, 255, 0, 0), 0};
    engine::LocalSubnets().Set(&local, 1);
    engine::SetLocalAddress(Ip(192, 168, 0, 10));
    engine::ConnectionTable table;
    engine::StreamTable streams;
    table.Init(engine::ConnectionTableCapacity(0));
    streams.Init(engine::ConnectionTableCapacity(0));
    engine::DecoderState decoder_state;
    engine::DecoderContext context;
    context.state = &decoder_state;
    context.connections = &table;
    context.streams = &streams;
    context.settings.block_only_mode = true;  // no resolving loop to post to
    BlockBuffer buffer(file->frames);

    uint64_t frames = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < file->frames.size(); ++i) engine::DecodePacket(context, buffer);
        frames += file->frames.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LibpcapRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodePacket)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the ratio of the two rates after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("frames/s");
            if (it == run.counters.end()) continue;
            if (run.benchmark_name().find("LibpcapRead") != std::string::npos) pcap_rate_ = it->second.value;
            if (run.benchmark_name().find("DecodePacket") != std::string::npos) decode_rate_ = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (pcap_rate_ > 0 && decode_rate_ > 0) {
            std::printf("decoder: %.0f frames/s, libpcap read: %.0f frames/s, ratio decoder/libpcap = %.3f\n",
                        decode_rate_, pcap_rate_, decode_rate_ / pcap_rate_);
        }
    }

private:
    double pcap_rate_ = 0;
    double decode_rate_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ec;
    std::filesystem::remove(CaptureFile(), ec);
    benchmark::Shutdown();
    return 0;
}
