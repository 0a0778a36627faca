// Fuzzes the packet decoder: captured frames of any bytes go through DecodePacket one after
// another on a connection table of their own, with the engine's default seams, and through the
// frame parser alone. Whatever the bytes, nothing outside a record is read and every view the
// parser gives lies inside the frame.
//
// Input: see decode_fuzz_input.h.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/decode/decode_packet.h"
#include "engine/decode/frame_headers.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/stream_table.h"
#include "fuzz/decode/decode_fuzz_input.h"
#include "fuzz/decode/shared_capture_seeds.h"
#include "include/capture/block_builder.h"
#include "include/capture/block_walker.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

engine::DecoderSettings SettingsOf(uint8_t bits) {
    engine::DecoderSettings s;
    switch (bits & decode_fuzz::kMediumMask) {
        case 1: s.frame.medium = capture::Medium::TokenRing; break;
        case 2: s.frame.medium = capture::Medium::Fddi; break;
        default: s.frame.medium = capture::Medium::Ethernet; break;
    }
    s.frame.http_only = bits & decode_fuzz::kHttpOnly;
    s.frame.ipx = !(bits & decode_fuzz::kIpxOff);
    s.frame.appletalk = !(bits & decode_fuzz::kAppleTalkOff);
    s.include_intranet = !(bits & decode_fuzz::kIntranetNotCounted);
    s.block_only_mode = bits & decode_fuzz::kBlockOnly;
    return s;
}

bool Inside(const uint8_t* p, const std::vector<uint8_t>& frame, size_t bytes) {
    return p >= frame.data() && p + bytes <= frame.data() + frame.size();
}

// What the decoder reads of each transport header.
size_t TransportBytes(uint16_t kind) {
    switch (kind) {
        case engine::frame_kind::kTcp: return 14;
        case engine::frame_kind::kUdp: return 8;
        case engine::frame_kind::kIcmp: return 1;
        default: return 0;
    }
}

void CheckParsed(const std::vector<uint8_t>& frame, const engine::FrameSettings& settings) {
    std::vector<uint8_t> copy = frame;
    engine::ParsedFrame f;
    if (!engine::ParseFrameHeaders(copy, settings, f)) return;
    Check(Inside(f.src_hw, copy, 6) && Inside(f.dst_hw, copy, 6));
    Check(Inside(f.network_header, copy, 0));
    Check(Inside(f.payload, copy, 0) && f.end == copy.data() + copy.size());
    if (f.src_net) Check(Inside(f.src_net, copy, f.is_ip() ? 4 : 10));
    if (f.dst_net) Check(Inside(f.dst_net, copy, f.is_ip() ? 4 : 10));
    if (f.transport_header) Check(Inside(f.transport_header, copy, TransportBytes(f.kind)));
}

// Hands out each frame as the one record of a block of exactly its size.
class FrameBuffer final : public engine::PacketBuffer {
public:
    void Add(std::vector<uint8_t> frame) { frames_.push_back(std::move(frame)); }

    std::optional<capture::CaptureRecord> ReadCaptureRecord() override {
        if (frames_.empty()) return std::nullopt;
        const std::vector<uint8_t> frame = std::move(frames_.front());
        frames_.pop_front();
        std::vector<uint8_t> buffer(capture::kMaxBlockSize);
        capture::BlockBuilder builder(buffer);
        if (!builder.Append(1, static_cast<uint16_t>(frame.size()), frame)) return std::nullopt;
        block_.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(builder.Finish(1)));
        return capture::BlockWalker(block_).Next();
    }

private:
    std::deque<std::vector<uint8_t>> frames_;
    std::vector<uint8_t> block_;
};

struct Engine {
    Engine() {
        table.Init(256);
        streams.Init(256);
        const Subnet local{0x0001A8C0, 0x00FFFFFF, 0};  // 192.168.1.0/24
        engine::LocalSubnets().Set(&local, 1);
        engine::SetLocalAddress(0x0A01A8C0);  // 192.168.1.10
    }
    engine::ConnectionTable table;
    engine::StreamTable streams;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    decode_fuzz::AddSharedCaptureSeeds(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine_tables;
    engine_tables.table.Init(256);  // each input starts on an empty table
    engine_tables.streams.Init(256);
    const decode_fuzz::Input input = decode_fuzz::Split(data, size);

    engine::DecoderState state;
    engine::DecoderContext context;
    context.state = &state;
    context.settings = SettingsOf(input.settings);
    context.connections = &engine_tables.table;
    context.streams = &engine_tables.streams;
    if (input.settings & decode_fuzz::kAdapterAddressKnown) state.SetAdapterHardwareAddress({2, 0, 0, 0, 0, 0xEE});

    FrameBuffer buffer;
    for (const auto& bytes : input.frames) {
        std::vector<uint8_t> frame(bytes.begin(), bytes.end());
        if (frame.size() + capture::kRecordOverhead > capture::kMaxRecordLength) continue;
        CheckParsed(frame, context.settings.frame);
        buffer.Add(std::move(frame));
    }
    for (size_t i = 0; i < input.frames.size(); ++i) engine::DecodePacket(context, buffer);
    return 0;
}
