// The transport library's calls over the VxD stand-in with scripted adapters: the use count, the
// adapter choice and the address texts, reads on the injected clock, and writes through the ring.
#include "drivers/win95/transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "include/capture/little_endian.h"
#include "include/capture/transport_status.h"
#include "platform/runtime/fake_clock.h"
#include "tests/drivers/win95/transport_fixture.h"

namespace {

using transport_test::AddressTexts;
using transport_test::Iface;
using transport_test::TransportTest;
using vxd_test::Bytes;
using vxd_test::EthernetFrame;
namespace rt = platform::runtime;

TEST_F(TransportTest, ASecondInitGivesStatus8AndStillRaisesTheCount) {
    AddressTexts first;
    std::uint32_t status = 99;
    ASSERT_EQ(transport::OrbInit(first.texts, &status), 1);
    EXPECT_EQ(status, 0u);
    EXPECT_STREQ(first.address, "10.20.30.40");
    EXPECT_STREQ(first.mask, "255.255.255.0");

    AddressTexts second("untouched");
    EXPECT_EQ(transport::OrbInit(second.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_ALREADY_ACTIVE);
    EXPECT_STREQ(second.address, "untouched");
    EXPECT_EQ(transport::ProcessShare(), 2u);

    transport::OrbDeinit();
    EXPECT_EQ(transport::OrbInit(second.texts, &status), 0) << "one share is still held";
    EXPECT_EQ(status, capture::TRANSPORT_ALREADY_ACTIVE);
    transport::OrbDeinit();
    transport::OrbDeinit();
    EXPECT_EQ(transport::ProcessShare(), 0u);
    EXPECT_EQ(transport::OrbInit(second.texts, &status), 1);
    EXPECT_EQ(status, 0u);
    transport::OrbDeinit();
}

TEST_F(TransportTest, WithoutAnAdapterBoundToMstcpStatus7LeavesTheTextsAlone) {
    platform::net::Interface loopback = Iface(1, "lo", "127.0.0.1", "255.0.0.0");
    loopback.loopback = true;
    platform::net::Interface dialup = Iface(4, "ppp0", "10.64.0.2", "255.255.255.255");
    dialup.point_to_point = true;
    SetInterfaces({loopback, dialup, Iface(5, "eth5", nullptr, nullptr)});
    AddressTexts texts("untouched");
    std::uint32_t status = 0;
    EXPECT_EQ(transport::OrbInit(texts.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_NO_MSTCP_ADAPTER);
    EXPECT_STREQ(texts.address, "untouched");
    EXPECT_STREQ(texts.mask, "untouched");
    EXPECT_TRUE(adapters_.Choices().empty());
    EXPECT_EQ(transport::ProcessShare(), 1u) << "a failed init raises the count too";
    transport::OrbDeinit();
    EXPECT_EQ(transport::ProcessShare(), 0u);
}

TEST_F(TransportTest, TheSearchGoesOnPastAdaptersThatFailToOpen) {
    SetInterfaces({Iface(3, "eth0", "10.20.30.40", "255.255.255.0"), Iface(8, "eth1", "10.8.0.1", "255.255.0.0")});
    adapters_.state().open = platform::capture::AdapterFailure::kPromiscuous;
    AddressTexts texts("untouched");
    std::uint32_t status = 0;
    EXPECT_EQ(transport::OrbInit(texts.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_PROMISCUOUS_FAILED) << "the last open's status";
    EXPECT_EQ(adapters_.Choices().size(), 2u);
    EXPECT_STREQ(texts.address, "untouched");
    transport::OrbDeinit();
}

TEST_F(TransportTest, AConfiguredAdapterNameOpensThatInterfaceWithItsTexts) {
    SetInterfaces({Iface(3, "eth0", "10.20.30.40", "255.255.255.0"), Iface(7, "eth1", "10.1.1.9", "255.255.0.0")});
    machine_root_.SetSetupString("AdapterName", "eth1");
    AddressTexts texts;
    std::uint32_t status = 99;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    EXPECT_EQ(status, 0u);
    EXPECT_STREQ(texts.address, "10.1.1.9");
    EXPECT_STREQ(texts.mask, "255.255.0.0");
    ASSERT_EQ(adapters_.Choices().size(), 1u);
    EXPECT_EQ(adapters_.Choices()[0].instance, "0007");
    transport::OrbDeinit();
}

TEST_F(TransportTest, AConfiguredAdapterThatFailsGivesItsStatusAndTriesNoSearch) {
    SetInterfaces({Iface(3, "eth0", "10.20.30.40", "255.255.255.0"), Iface(7, "eth1", "10.1.1.9", "255.255.0.0")});
    machine_root_.SetSetupString("AdapterName", "eth1");
    adapters_.state().open = platform::capture::AdapterFailure::kPromiscuous;
    AddressTexts texts("untouched");
    std::uint32_t status = 0;
    EXPECT_EQ(transport::OrbInit(texts.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_PROMISCUOUS_FAILED);
    EXPECT_STREQ(texts.address, "10.1.1.9") << "the texts come from its settings whatever the open gave";
    EXPECT_STREQ(texts.mask, "255.255.0.0");
    EXPECT_EQ(adapters_.Choices().size(), 1u);
    transport::OrbDeinit();
}

TEST_F(TransportTest, AnAdapterNameTheMachineLacksFallsBackToTheSearch) {
    machine_root_.SetSetupString("AdapterName", "eth7");
    AddressTexts texts;
    std::uint32_t status = 99;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    EXPECT_STREQ(texts.address, "10.20.30.40");
    transport::OrbDeinit();
}

// Reads on the injected clock: an empty block after 1000 ms, the sequence one higher each time,
// two higher after lost frames, and one timestamp for every record of a block.
TEST_F(TransportTest, ReadsGiveBlocksOnTheInjectedClock) {
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    {
        auto clock = std::make_shared<rt::FakeClock>(rt::FakeClock::kDefaultSystemTime, 5'000'000'000);
        rt::ScopedClock scoped(clock);
        std::uint8_t buffer[8192];
        auto read = [&] { return std::async(std::launch::async, [&] { return transport::OrbRead(buffer, 8192); }); };

        auto first = read();
        clock->WaitForSleepers(1);
        clock->AdvanceMilliseconds(999);
        clock->WaitForSleepers(1);
        EXPECT_EQ(first.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        clock->AdvanceMilliseconds(1);
        ASSERT_EQ(first.get(), 8);
        EXPECT_EQ(capture::LoadLe32(buffer), 0u);
        EXPECT_EQ(capture::LoadLe32(buffer + 4), 0u);

        auto second = read();
        clock->WaitForSleepers(1);
        clock->AdvanceMilliseconds(1000);
        ASSERT_EQ(second.get(), 8);
        EXPECT_EQ(capture::LoadLe32(buffer), 1u);

        // Three frames: one block, all three stamped with the counter of the read.
        for (std::uint8_t i = 0; i < 3; ++i) ASSERT_TRUE(adapters_.Deliver(EthernetFrame(0x0800, i, 60 + i)));
        clock->AdvanceMilliseconds(7);
        const int bytes = transport::OrbRead(buffer, 8192);
        ASSERT_EQ(bytes, 4 + 73 + 74 + 75 + 4);
        EXPECT_EQ(capture::LoadLe32(buffer), 2u);
        const std::uint64_t now = static_cast<std::uint64_t>(clock->Monotonic());
        std::size_t offset = 4;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(capture::LoadLe64(buffer + offset), now) << "record " << i;
            offset += capture::LoadLe16(buffer + offset + 8);
        }
        EXPECT_EQ(capture::LoadLe32(buffer + offset), 0u);

        // More frames than the receive area holds: the next sequence number jumps by two.
        const Bytes big = EthernetFrame(0x0800, 0x33, 1514);
        for (int i = 0; i < 131072 / (1514 + 13) + 5; ++i) ASSERT_TRUE(adapters_.Deliver(big));
        ASSERT_GT(transport::OrbRead(buffer, 8192), 8);
        EXPECT_EQ(capture::LoadLe32(buffer), 4u);
        ASSERT_GT(transport::OrbRead(buffer, 8192), 8);
        EXPECT_EQ(capture::LoadLe32(buffer), 5u);
    }
    transport::OrbDeinit();
}

TEST_F(TransportTest, AWriteSendsOneFrame) {
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    const Bytes frame = EthernetFrame(0x0800, 0x42, 77);
    EXPECT_EQ(transport::OrbWrite(frame.data(), static_cast<std::int32_t>(frame.size())), 1);
    adapters_.WaitForSent(1);
    EXPECT_EQ(adapters_.Sent(), std::vector<Bytes>{frame});
    transport::OrbDeinit();
}

TEST_F(TransportTest, AFrameLongerThan4060BytesIsRefusedAtOnce) {
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    const Bytes too_long = EthernetFrame(0x0800, 1, 4061);
    EXPECT_EQ(transport::OrbWrite(too_long.data(), 4061), 0);
    const Bytes longest = EthernetFrame(0x0800, 2, 4060);
    EXPECT_EQ(transport::OrbWrite(longest.data(), 4060), 1);
    adapters_.WaitForSent(1);
    EXPECT_EQ(adapters_.Sent(), std::vector<Bytes>{longest});
    transport::OrbDeinit();
}

TEST_F(TransportTest, AFullRingWaitsUntilTheVxdHasSent) {
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    adapters_.HoldSends(true);
    std::vector<Bytes> frames;
    for (std::uint8_t i = 0; i < 5; ++i) frames.push_back(EthernetFrame(0x0800, i, 1000));  // 4 fill the ring
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (const Bytes& f : frames) {
            EXPECT_EQ(transport::OrbWrite(f.data(), static_cast<std::int32_t>(f.size())), 1);
            ++written;
        }
    });
    adapters_.WaitForSendWaiting();
    while (written < 4) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(written, 4) << "the fifth frame finds no room while the VxD sends nothing";
    adapters_.HoldSends(false);
    writer.join();
    adapters_.WaitForSent(5);
    EXPECT_EQ(adapters_.Sent(), frames);
    transport::OrbDeinit();
}

TEST_F(TransportTest, DebugAndCallsWithoutASession) {
    std::uint8_t buffer[64];
    EXPECT_EQ(transport::OrbRead(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(transport::OrbWrite(buffer, 60), 0);
    EXPECT_EQ(transport::OrbDebug(1, 2), 0);
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInitEx(texts.texts, &status, 2), 1);
    EXPECT_EQ(transport::OrbDebug(1, 2), 1);
    transport::OrbDeinit();
    EXPECT_EQ(transport::OrbRead(buffer, sizeof(buffer)), 0);
}

}  // namespace
