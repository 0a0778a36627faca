// Fuzzes the packet decoder on captured frames: whatever the bytes, it reads nothing outside the
// record it was given.
//
// Input: see decode_fuzz_input.h.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/decode/frame_headers.h"
#include "fuzz/decode/decode_fuzz_input.h"
#include "fuzz/decode/shared_capture_seeds.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

engine::FrameSettings SettingsOf(uint8_t bits) {
    engine::FrameSettings s;
    switch (bits & decode_fuzz::kMediumMask) {
        case 1: s.medium = capture::Medium::TokenRing; break;
        case 2: s.medium = capture::Medium::Fddi; break;
        default: s.medium = capture::Medium::Ethernet; break;
    }
    s.http_only = bits & decode_fuzz::kHttpOnly;
    s.ipx = !(bits & decode_fuzz::kIpxOff);
    s.appletalk = !(bits & decode_fuzz::kAppleTalkOff);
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    decode_fuzz::AddSharedCaptureSeeds(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const decode_fuzz::Input input = decode_fuzz::Split(data, size);
    const engine::FrameSettings settings = SettingsOf(input.settings);
    for (const auto& bytes : input.frames) {
        // A heap copy of exactly the frame's size: a read past its end is a sanitizer report.
        std::vector<uint8_t> frame(bytes.begin(), bytes.end());
        engine::ParsedFrame f;
        if (!engine::ParseFrameHeaders(frame, settings, f)) continue;
        Check(Inside(f.src_hw, frame, 6) && Inside(f.dst_hw, frame, 6));
        Check(Inside(f.network_header, frame, 0));
        Check(Inside(f.payload, frame, 0) && f.end == frame.data() + frame.size());
        if (f.src_net) Check(Inside(f.src_net, frame, f.is_ip() ? 4 : 10));
        if (f.dst_net) Check(Inside(f.dst_net, frame, f.is_ip() ? 4 : 10));
        if (f.transport_header) Check(Inside(f.transport_header, frame, TransportBytes(f.kind)));
    }
    return 0;
}
