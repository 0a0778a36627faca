// A pcap file as an adapter: its frames as captured, unpaced or paced by their timestamps, its
// link type checked against the medium, and frames written to it kept in a pcap file.
#include "platform/capture/offline_adapter.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/capture/link_type.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/platform/capture/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace {

using capture_test::Bytes;
using capture_test::EthernetFrame;
using capture_test::PcapFrame;
using capture_test::RecordingSink;
using capture_test::SunkFrame;
using platform::capture::AdapterFailure;
using platform::capture::OfflineAdapter;
using Medium = ::capture::Medium;

class OfflineAdapterTest : public testing::Test {
protected:
    std::string WritePcap(std::uint32_t link_type, const std::vector<PcapFrame>& frames) {
        const std::string path = dir_.Join("in.pcap");
        capture_test::WriteBytes(path, capture_test::PcapFile(link_type, frames));
        return path;
    }

    std::unique_ptr<OfflineAdapter> Open(const std::string& path, bool paced, Medium medium = Medium::Ethernet) {
        auto adapter = std::make_unique<OfflineAdapter>(path, paced, sent_);
        EXPECT_EQ(adapter->Create(), AdapterFailure::kNone);
        EXPECT_EQ(adapter->Open(medium), AdapterFailure::kNone) << adapter->FailureText();
        return adapter;
    }

    test_support::TempDir dir_{"vtl-offline"};
    std::string sent_ = dir_.Join("run/sent.pcap");
};

TEST_F(OfflineAdapterTest, unpaced_file_waits_for_the_device_then_gives_every_frame_as_captured) {
    const Bytes whole = EthernetFrame(1514, 0x0800);
    const Bytes short_one = EthernetFrame(60, 0x0800, 7);  // captured 60 of 1514 bytes
    const Bytes runt = EthernetFrame(20);
    const std::string path = WritePcap(1, {{1, 0, whole}, {1, 10, short_one, 1514}, {5, 0, runt}});

    RecordingSink sink;
    auto adapter = Open(path, false);
    EXPECT_EQ(adapter->LargestFrameSize(), 65535u);
    EXPECT_FALSE(adapter->HardwareAddress().has_value());
    adapter->Start(sink);
    // Nothing is played to a closed device.
    EXPECT_TRUE(sink.Current().empty());
    EXPECT_FALSE(adapter->Finished());

    sink.Open();
    ASSERT_TRUE(sink.WaitForDrain());
    EXPECT_TRUE(adapter->Finished());
    EXPECT_TRUE(sink.Bursts().empty());  // the drain ends the one burst
    EXPECT_EQ(sink.Current(), (std::vector<SunkFrame>{{whole, 1514}, {short_one, 1514}, {runt, 20}}));
    adapter->Close();
}

TEST_F(OfflineAdapterTest, paced_file_makes_a_burst_of_the_frames_due_together) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    const Bytes a = EthernetFrame(60, 0x0806, 1);
    const Bytes b = EthernetFrame(61, 0x0806, 2);
    const Bytes c = EthernetFrame(62, 0x0806, 3);
    const Bytes d = EthernetFrame(63, 0x0806, 4);
    // Times 100.0, 100.0, 100.5 and 102.0 seconds.
    const std::string path = WritePcap(1, {{100, 0, a}, {100, 0, b}, {100, 500000, c}, {102, 0, d}});

    RecordingSink sink;
    auto adapter = Open(path, true);
    adapter->Start(sink);
    // The file's time starts with the device's open.
    clock->AdvanceMilliseconds(10'000);
    sink.Open();
    ASSERT_TRUE(sink.WaitForBursts(1));
    EXPECT_EQ(sink.Bursts()[0], (std::vector<SunkFrame>{{a, 60}, {b, 61}}));

    clock->WaitForSleepers(1);
    clock->AdvanceMilliseconds(499);
    clock->WaitForSleepers(1);
    EXPECT_EQ(sink.Bursts().size(), 1u);
    EXPECT_TRUE(sink.Current().empty());
    clock->AdvanceMilliseconds(1);
    ASSERT_TRUE(sink.WaitForBursts(2));
    EXPECT_EQ(sink.Bursts()[1], (std::vector<SunkFrame>{{c, 62}}));

    clock->WaitForSleepers(1);
    clock->AdvanceMilliseconds(1500);
    ASSERT_TRUE(sink.WaitForBursts(3));
    EXPECT_EQ(sink.Bursts()[2], (std::vector<SunkFrame>{{d, 63}}));
    adapter->Close();
    EXPECT_TRUE(adapter->Finished());
}

TEST_F(OfflineAdapterTest, link_type_must_be_the_configured_medium) {
    struct Case {
        std::uint32_t link_type;
        Medium medium;
        AdapterFailure expected;
    };
    const Case cases[] = {
        {1, Medium::Ethernet, AdapterFailure::kNone},   {6, Medium::TokenRing, AdapterFailure::kNone},
        {10, Medium::Fddi, AdapterFailure::kNone},      {6, Medium::Ethernet, AdapterFailure::kOpen},
        {1, Medium::Fddi, AdapterFailure::kOpen},       {7, Medium::Ethernet, AdapterFailure::kOpen},  // ARCNET
        {113, Medium::Ethernet, AdapterFailure::kOpen},  // Linux cooked capture
    };
    for (const Case& c : cases) {
        const std::string path = WritePcap(c.link_type, {{1, 0, EthernetFrame(60)}});
        OfflineAdapter adapter(path, false, sent_);
        ASSERT_EQ(adapter.Create(), AdapterFailure::kNone);
        EXPECT_EQ(adapter.Open(c.medium), c.expected) << "link type " << c.link_type;
        if (c.expected != AdapterFailure::kNone) {
            EXPECT_FALSE(adapter.FailureText().empty());
        }
    }
    OfflineAdapter missing(dir_.Join("none.pcap"), false, sent_);
    EXPECT_EQ(missing.Open(Medium::Ethernet), AdapterFailure::kOpen);
    const std::string text = dir_.WriteFile("text.pcap", "not a capture file at all");
    OfflineAdapter garbage(text, false, sent_);
    EXPECT_EQ(garbage.Open(Medium::Ethernet), AdapterFailure::kOpen);
}

TEST_F(OfflineAdapterTest, a_damaged_file_ends_where_it_can_no_longer_be_read) {
    const Bytes first = EthernetFrame(60);
    Bytes file = capture_test::PcapFile(1, {{1, 0, first}, {2, 0, EthernetFrame(100)}});
    // The second frame is cut off.
    file.erase(file.end() - 50, file.end());
    const std::string path = dir_.Join("cut.pcap");
    capture_test::WriteBytes(path, file);

    RecordingSink sink;
    auto adapter = Open(path, false);
    adapter->Start(sink);
    sink.Open();
    ASSERT_TRUE(sink.WaitForDrain());
    EXPECT_EQ(sink.Current(), (std::vector<SunkFrame>{{first, 60}}));
}

TEST_F(OfflineAdapterTest, frames_written_are_appended_to_the_sent_file_never_played) {
    const std::string path = WritePcap(10, {{1, 0, EthernetFrame(60)}});
    auto adapter = Open(path, false, Medium::Fddi);
    const Bytes one = EthernetFrame(60, 0x0800, 0x30);
    const Bytes two = EthernetFrame(639, 0x0800, 0x40);
    EXPECT_TRUE(adapter->Send(one));
    EXPECT_TRUE(adapter->Send(two));
    const capture_test::ReadFrames sent = capture_test::ReadPcap(sent_);
    EXPECT_EQ(sent.link_type, 10);
    ASSERT_EQ(sent.frames.size(), 2u);
    EXPECT_EQ(sent.frames[0].bytes, one);
    EXPECT_EQ(sent.frames[1].bytes, two);
    EXPECT_EQ(sent.frames[1].wire, 639u);
}

TEST_F(OfflineAdapterTest, close_ends_a_file_waiting_for_the_device) {
    const std::string path = WritePcap(1, {{1, 0, EthernetFrame(60)}});
    for (const bool paced : {false, true}) {
        RecordingSink sink;
        auto adapter = Open(path, paced);
        adapter->Start(sink);
        adapter->Close();  // joins the receive thread, which waited for the open
        EXPECT_FALSE(adapter->Finished());
        EXPECT_TRUE(sink.Current().empty());
    }
}

}  // namespace
