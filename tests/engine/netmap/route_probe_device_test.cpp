// The route tracer's probes go out through the engine's capture source: the fake capture device
// records each frame as it would send it. The answers come back through the packet decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/capture/capture_source.h"
#include "engine/capture/capture_source_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/decode/decode_packet.h"
#include "engine/decode/decoder_state.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/network_map_settings.h"
#include "engine/netmap/route_tracer.h"
#include "engine/tables/engine_tables.h"
#include "include/capture/device_client.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/scripted_buffer.h"
#include "tests/engine/support/engine_fixture.h"
#include "tests/support/capture/fake_capture_device.h"

namespace {

using Bytes = std::vector<uint8_t>;

const capture::HardwareAddress kOwnMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
const capture::HardwareAddress kRouterMac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
const uint32_t kEngineIp = 0x0100000A;  // 10.0.0.1
const uint32_t kNodeIp = 0x500200C0;    // 192.0.2.80

// RFC 1071 over big-endian words, as a receiver checks it.
uint16_t Checksum(const Bytes& bytes, size_t from, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 2) sum += uint32_t(bytes[from + i]) << 8 | bytes[from + i + 1];
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// The whole frame, from the layout: Ethernet header, IPv4 header, ICMP echo request.
Bytes ExpectedFrame(uint16_t identification, uint8_t ttl, uint16_t slot, uint64_t counter) {
    Bytes f(kRouterMac.begin(), kRouterMac.end());
    f.insert(f.end(), kOwnMac.begin(), kOwnMac.end());
    f.insert(f.end(), {0x08, 0x00});
    const Bytes ip = {0x45, 0x00, 0x00, 36, uint8_t(identification), uint8_t(identification >> 8),
                      0x00, 0x00, ttl, 0x01, 0x00, 0x00, 10, 0, 0, 1, 192, 0, 2, 80};
    f.insert(f.end(), ip.begin(), ip.end());
    const uint16_t ip_sum = Checksum(f, 14, 20);
    f[24] = uint8_t(ip_sum >> 8);
    f[25] = uint8_t(ip_sum);
    f.insert(f.end(), {0x08, 0x00, 0x00, 0x00, 0x42, 0x42, uint8_t(slot >> 8), uint8_t(slot)});
    for (int i = 0; i < 8; ++i) f.push_back(uint8_t(counter >> (8 * i)));
    const uint16_t icmp_sum = Checksum(f, 34, 16);
    f[36] = uint8_t(icmp_sum >> 8);
    f[37] = uint8_t(icmp_sum);
    return f;
}

class RouteProbeDeviceTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::CaptureSourceSeam() = engine::DefaultCaptureSourceCalls();
        ASSERT_TRUE(Load());
        device_ = std::make_unique<test_support::FakeCaptureDevice>(capture::DeviceSocketPath());
        ASSERT_TRUE(device_->Start());
        ASSERT_TRUE(engine::TheCaptureSource().Open());
        engine::SetLocalAddress(kEngineIp);
        engine::SharedDecoderState().Reset();
        engine::SharedDecoderState().SetAdapterHardwareAddress(kOwnMac);
    }
    void TearDown() override {
        engine::TheCaptureSource().Close();
        device_->Stop();
        engine::SharedDecoderState().Reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<test_support::FakeCaptureDevice> device_;
};

TEST_F(RouteProbeDeviceTest, probe_frames_are_written_byte_exact_through_the_capture_source) {
    engine::RouteTracer::Calls calls = engine::RouteTracer::DefaultCalls();
    calls.ProbeIdentifier = [] { return uint16_t{0x4242}; };
    engine::RouteTracer tracer(calls);
    engine::RouteTraceRequest request;
    request.id = 0x80000007;
    request.address = kNodeIp;
    request.hardware = kRouterMac;

    uint64_t first = 0, second = 0;
    ASSERT_TRUE(tracer.SendRouteProbe(request, 1, 0, first));
    ASSERT_TRUE(tracer.SendRouteProbe(request, 7, 19, second));
    ASSERT_TRUE(device_->WaitForWrittenFrames(2));
    const std::vector<test_support::FakeCaptureDevice::Frame> frames = device_->WrittenFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], ExpectedFrame(0, 1, 0, first));
    EXPECT_EQ(frames[1], ExpectedFrame(1, 7, 19, second));
    EXPECT_LE(first, second);

    // A closed capture source sends nothing.
    engine::TheCaptureSource().Close();
    uint64_t third = 0;
    EXPECT_FALSE(tracer.SendRouteProbe(request, 1, 1, third));
}

// The decoder hands the engine's tracer every ICMP packet addressed to the engine while the
// network map is on; the answer to an outstanding probe frees its slot and names its hop.
TEST_F(RouteProbeDeviceTest, the_decoder_hands_the_answers_to_the_engines_tracer) {
    engine::RouteTracer& tracer = engine::TheRouteTracer();
    tracer.Reset();
    tracer.QueueRouteTrace(0x80000007, kNodeIp, kRouterMac.data());
    tracer.Pass();
    ASSERT_EQ(tracer.Outstanding(), 1u);
    ASSERT_TRUE(device_->WaitForWrittenFrames(1));
    const Bytes probe = device_->WrittenFrames().front();
    ASSERT_GE(probe.size(), 14u + 28u);

    engine::ConnectionTable& connections = engine::Tables().connections();
    ASSERT_TRUE(connections.Init(64));
    engine::DecoderState state;
    engine::DecoderContext context;
    context.state = &state;
    context.connections = &connections;
    context.engine_connections = &connections;
    test_frames::ScriptedBuffer buffer;

    // The first router's time-exceeded message, quoting the probe's IPv4 header and 8 ICMP bytes.
    const uint32_t router = 0xFE00000A;  // 10.0.0.254
    test_frames::Bytes quoted(probe.begin() + 14, probe.begin() + 14 + 28);
    test_frames::Bytes icmp = {11, 0, 0, 0, 0, 0, 0, 0};
    icmp.insert(icmp.end(), quoted.begin(), quoted.end());
    test_frames::Mac own, from;
    std::copy(kOwnMac.begin(), kOwnMac.end(), own.begin());
    std::copy(kRouterMac.begin(), kRouterMac.end(), from.begin());
    const auto answer_to = [&](uint32_t destination) {
        return test_frames::EthernetII(own, from, test_frames::kTypeIp,
                                       test_frames::Ipv4(router, destination, 1, icmp));
    };
    const auto decode = [&](const test_frames::Bytes& frame) {
        buffer.Add(frame);
        engine::DecodePacket(context, buffer);
    };

    decode(answer_to(0x0200000A));  // 10.0.0.2: another node's
    EXPECT_EQ(tracer.Outstanding(), 1u);

    engine::Settings().SettingsFile = root().SettingsFile();
    root().WriteSettings("[Network Map]\nEnable=0\n");
    engine::LoadNetworkMapSettings();
    decode(answer_to(kEngineIp));
    EXPECT_EQ(tracer.Outstanding(), 1u) << "the network map is off";

    engine::ForgetNetworkMapSettings();
    decode(answer_to(kEngineIp));
    EXPECT_EQ(tracer.Outstanding(), 0u);
    EXPECT_EQ(tracer.HopAt(1).address, router);
    EXPECT_EQ(tracer.HopAt(1).count, 1u);

    tracer.Reset();
    connections.Init(0);
}

}  // namespace
