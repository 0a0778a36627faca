#pragma once
// A loaded engine whose forged frames go to the fake capture device, which records them byte for
// byte, with a small network: the engine (10.0.0.1), the client pc-17 (10.0.0.5, user jsmith)
// and the site www.example.com (192.0.2.80, behind the gateway's hardware address).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"
#include "engine/tables/connection_entry.h"
#include "include/capture/device_client.h"
#include "include/capture/link_header.h"
#include "tests/engine/support/engine_fixture.h"
#include "tests/support/capture/fake_capture_device.h"

namespace test_actions {

using capture::HardwareAddress;
using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

inline const HardwareAddress kOwnMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
inline const HardwareAddress kClientMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline const HardwareAddress kGatewayMac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
inline const HardwareAddress kBroadcastMac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline const std::uint32_t kEngineIp = Ip(10, 0, 0, 1);
inline const std::uint32_t kClientIp = Ip(10, 0, 0, 5);
inline const std::uint32_t kSiteIp = Ip(192, 0, 2, 80);
inline constexpr std::uint32_t kClientId = 0x00010002;  // user 1 on machine 2
inline constexpr std::uint32_t kSiteId = 0x80000007;
inline constexpr std::uint16_t kFirstIdentification = 0x1234;

struct MailslotWrite {
    std::uint32_t address = 0;
    std::string machine;
    std::vector<std::uint8_t> data;
};

class BlockActionsTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());
        engine::RegisterStatusCallback(&engine_test::Reports::Callback);
        device_ = std::make_unique<test_support::FakeCaptureDevice>(capture::DeviceSocketPath());
        ASSERT_TRUE(device_->Start());
        ASSERT_EQ(client_.Open(device_->SocketPath()), capture::kStatusSuccess);

        saved_calls_ = engine::BlockActionSeam();
        engine::BlockActionCalls& calls = engine::BlockActionSeam();
        calls.WriteFrame = [this](std::span<const std::uint8_t> frame) { return WriteToDevice(frame); };
        calls.OwnHardwareAddress = [] { return kOwnMac; };
        calls.GetIDAddress = [this](std::uint32_t id) -> std::uint32_t {
            const auto it = addresses_.find(id);
            return it == addresses_.end() ? 0 : it->second;
        };
        calls.GetIDNames = [this](std::uint32_t id) -> std::optional<engine::IdNames> {
            const auto it = names_.find(id);
            if (it == names_.end()) return std::nullopt;
            return it->second;
        };
        calls.GetRuleMessage = [this](std::uint32_t index) -> std::optional<std::string> {
            const auto it = rule_messages_.find(index);
            if (it == rule_messages_.end()) return std::nullopt;
            return it->second;
        };
        calls.SendNetWareNotice = [this](std::uint32_t id, std::string_view text) {
            netware_notices_.emplace_back(text);
            return netware_delivers_ ? 1 : 0;
        };
        calls.WriteMessengerMailslot = [this](std::uint32_t address, std::string_view machine,
                                              std::span<const std::uint8_t> data) {
            mailslot_writes_.push_back({address, std::string(machine), {data.begin(), data.end()}});
            return mailslot_error_;
        };

        addresses_ = {{kClientId, kClientIp}, {kSiteId, kSiteIp}};
        names_ = {{kClientId, {"jsmith", "pc-17"}}, {kSiteId, {"", "www.example.com"}}};
        engine::SetLocalAddress(kEngineIp);
        engine::SetLocalAddressList({kEngineIp});
        engine::LoadBlockActions(0x5A5A0000u | kFirstIdentification, "MONITOR");
    }

    void TearDown() override {
        engine::BlockActionSeam() = saved_calls_;
        client_.Close();
        device_->Stop();
        EngineTest::TearDown();
    }

    // The capture source's write: the frame goes to the device, which sends it or refuses it.
    // With refusing set the device gets a frame it cannot send (one as long as its send buffers),
    // as it answers a write for which it has no buffer free.
    bool WriteToDevice(std::span<const std::uint8_t> frame) {
        std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
        if (refuse_writes_) bytes.resize(capture::kSendBufferSize);
        const capture::IoResult result = client_.Write(bytes);
        statuses_.push_back(result.status);
        return result.status == capture::kStatusSuccess && result.bytes == bytes.size();
    }

    std::vector<test_support::FakeCaptureDevice::Frame> Frames() const { return device_->WrittenFrames(); }

    std::unique_ptr<test_support::FakeCaptureDevice> device_;
    capture::DeviceClient client_;
    engine::BlockActionCalls saved_calls_;
    bool refuse_writes_ = false;
    std::vector<capture::DeviceStatus> statuses_;
    std::map<std::uint32_t, std::uint32_t> addresses_;
    std::map<std::uint32_t, engine::IdNames> names_;
    std::map<std::uint32_t, std::string> rule_messages_;
    std::vector<std::string> netware_notices_;
    bool netware_delivers_ = false;
    std::vector<MailslotWrite> mailslot_writes_;
    int mailslot_error_ = 0;
};

// The link header a forged frame of `medium` carries in front of its packet.
inline std::vector<std::uint8_t> LinkHeader(capture::Medium medium, const HardwareAddress& destination,
                                            const HardwareAddress& source = kOwnMac) {
    std::vector<std::uint8_t> header;
    const std::vector<std::uint8_t> snap = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00};
    if (medium == capture::Medium::TokenRing) header = {0x10, 0x40};
    if (medium == capture::Medium::Fddi) header = {0x50};
    header.insert(header.end(), destination.begin(), destination.end());
    header.insert(header.end(), source.begin(), source.end());
    if (medium != capture::Medium::Ethernet) header.insert(header.end(), snap.begin(), snap.end());
    header.insert(header.end(), {0x08, 0x00});
    return header;
}

inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace test_actions
