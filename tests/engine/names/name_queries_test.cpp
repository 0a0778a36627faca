// The questions name discovery sends: the node-status request and the AppleTalk lookup byte for
// byte, the wait on the captured reply, and which questions ResolvePendingAddress asks.

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/names/capture_side_seam.h"
#include "engine/names/name_parsers.h"
#include "engine/names/name_queries.h"
#include "engine/names/node_status_pending.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/names/fake_name_services.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;
using test_names::Address;
using test_names::Local;
namespace rt = platform::runtime;

const uint8_t kMac[6] = {0x00, 0x0c, 0x29, 0x3a, 0x4b, 0x5c};
const std::array<uint8_t, 6> kOwn = {0x02, 0x00, 0x00, 0x00, 0x00, 0xEE};

// A node-status reply naming `machine` (and `user`, when given).
Bytes NodeStatusReply(const std::string& machine, const std::string& user = {}) {
    Bytes m = {0x00, 0x01, 0x84, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0x20, 'C', 'K'};
    m.resize(m.size() + 30, 'A');
    m.push_back(0);
    const uint8_t count = user.empty() ? 1 : 2;
    const Bytes fixed = {0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0, 0x00, uint8_t(1 + count * 18 + 6), count};
    m.insert(m.end(), fixed.begin(), fixed.end());
    for (const auto& [name, suffix] : {std::pair{machine, 0}, std::pair{user, 3}}) {
        if (name.empty()) continue;
        std::string padded = name;
        padded.resize(15, ' ');
        for (char ch : padded) m.push_back(uint8_t(ch));
        m.push_back(uint8_t(suffix));
        m.push_back(0x04);
        m.push_back(0x00);
    }
    m.insert(m.end(), kMac, kMac + 6);
    return m;
}

TEST(NameQueriesTest, NodeStatusRequestIsTheWildcardNbstatQuery) {
    const Bytes expected = {
        0x12, 0x34, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // header
        0x20, 'C', 'K', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
        'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 0x00,
        0x00, 0x21, 0x00, 0x01};
    const auto request = NodeStatusRequest(0x1234);
    EXPECT_EQ(Bytes(request.begin(), request.end()), expected);
}

TEST(NameQueriesTest, NbpLookupFramesByMedium) {
    const Bytes body = {0xAA, 0xAA, 0x03, 0x08, 0x00, 0x07, 0x80, 0x9B, 0x00, 0x26, 0x00, 0x00,
                        0x00, 0x00, 0xFF, 0x59, 0xFF, 0x2B, 0x02, 0xFE, 0x02, 0x21, 0x0D, 0xFF,
                        0x59, 0x2B, 0xFE, 0x00, 0x01, 0x3D, 0x01, 0x3D, 0x01, 0x2A, 0, 0, 0, 0, 0, 0};
    Bytes ethernet(kMac, kMac + 6);
    ethernet.insert(ethernet.end(), kOwn.begin(), kOwn.end());
    ethernet.push_back(0x00);
    ethernet.push_back(0x2E);
    ethernet.insert(ethernet.end(), body.begin(), body.end());
    EXPECT_EQ(NbpLookupFrame(kMediumEthernet, kMac, kOwn), ethernet);
    EXPECT_EQ(ethernet.size(), kNbpLookupSize);

    Bytes token_ring = {0x10, 0x40};
    token_ring.insert(token_ring.end(), kMac, kMac + 6);
    token_ring.insert(token_ring.end(), kOwn.begin(), kOwn.end());
    token_ring.insert(token_ring.end(), body.begin(), body.end());
    EXPECT_EQ(NbpLookupFrame(kMediumTokenRing, kMac, kOwn), token_ring);
    EXPECT_TRUE(NbpLookupFrame(kMediumFddi, kMac, kOwn).empty());
}

// The capture side and the network, faked; settings back to their defaults after.
class NameQueries : public ::testing::Test {
  protected:
    NameQueries() : saved_capture_(CaptureSideSeam()) {
        ResetSettings();
        StopEvent().Reset();
        CaptureSideCalls& c = CaptureSideSeam();
        c.CaptureRunning = [this] { return capture_running_; };
        c.WriteFrame = [this](std::span<const uint8_t> f) {
            written_.emplace_back(f.begin(), f.end());
            return true;
        };
        c.OwnHardwareAddress = [] { return kOwn; };
        c.Medium = [this] { return medium_; };
        c.AdapterAddress = [this] { return adapter_; };
        c.SetOwnHardwareAddress = [this](const std::array<uint8_t, 6>& a) { own_set_ = a; };
    }
    ~NameQueries() override {
        if (ticker_.joinable()) {
            ticker_.request_stop();
            ticker_.join();
        }
        CaptureSideSeam() = saved_capture_;
        ResetSettings();
        SetActiveQueries(true);
        StopEvent().Reset();
    }

    // Answers every node-status query to a listed station as its captured reply would.
    void AnswerNodeStatus(std::map<uint32_t, Bytes> replies) {
        net_.on_send = [replies = std::move(replies)](const test_names::SentDatagram& d) {
            auto it = replies.find(d.address);
            if (it != replies.end()) ParseNodeStatusReply(d.address, it->second);
        };
    }

    // Stations that do not answer: their queries time out at once under a clock moved by hand.
    void SilentStationsTimeOut() {
        clock_ = std::make_shared<rt::FakeClock>();
        scoped_clock_ = std::make_unique<rt::ScopedClock>(clock_);
        ticker_ = std::jthread([clock = clock_](std::stop_token stop) {
            while (!stop.stop_requested()) {
                if (clock->SleeperCount() > 0) clock->AdvanceMilliseconds(kNodeStatusWaitMs);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    std::shared_ptr<rt::FakeClock> clock_;
    std::unique_ptr<rt::ScopedClock> scoped_clock_;
    std::jthread ticker_;
    CaptureSideCalls saved_capture_;
    bool capture_running_ = true;
    int medium_ = kMediumEthernet;
    std::optional<std::array<uint8_t, 6>> adapter_;
    std::optional<std::array<uint8_t, 6>> own_set_;
    std::vector<Bytes> written_;
    test_names::FakeNameServices net_;
    test_names::RecordingNameStore store_;
};

TEST_F(NameQueries, SendNbpLookupOnlyWhileCaptureRunsAndNeverOnFddi) {
    EXPECT_TRUE(SendNbpLookup(kMac));
    ASSERT_EQ(written_.size(), 1u);
    EXPECT_EQ(written_[0], NbpLookupFrame(kMediumEthernet, kMac, kOwn));
    medium_ = kMediumFddi;
    EXPECT_FALSE(SendNbpLookup(kMac));
    medium_ = kMediumEthernet;
    capture_running_ = false;
    EXPECT_FALSE(SendNbpLookup(kMac));
    EXPECT_EQ(written_.size(), 1u);
}

TEST_F(NameQueries, QueryNodeStatusEndsWhenTheCapturedReplyIsParsed) {
    AnswerNodeStatus({{Local(17), NodeStatusReply("PC17", "ALICE")}});
    EXPECT_TRUE(QueryNodeStatus(Local(17), kMac));
    ASSERT_EQ(net_.sent().size(), 1u);
    EXPECT_EQ(net_.sent()[0].port, 137);
    EXPECT_EQ(net_.sent()[0].bytes.size(), 50u);
    ASSERT_EQ(store_.nodes().size(), 1u);
    EXPECT_EQ(store_.nodes()[0].machine, "PC17");
    EXPECT_EQ(PendingNodeStatus().address(), 0u);

    const uint8_t all_ones[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(QueryNodeStatus(Local(17), all_ones));
    EXPECT_EQ(net_.sent().size(), 1u) << "an all-ones address is never asked";
    // Each query has a transaction ID of its own.
    EXPECT_TRUE(QueryNodeStatus(Local(17), kMac));
    ASSERT_EQ(net_.sent().size(), 2u);
    EXPECT_NE(net_.sent()[0].bytes[1], net_.sent()[1].bytes[1]);
}

TEST_F(NameQueries, QueryNodeStatusTimesOutAfterFiveSecondsOrEndsOnTheStopEvent) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped(clock);

    auto timed_out = std::async(std::launch::async, [] { return QueryNodeStatus(Local(30), kMac); });
    clock->WaitForSleepers(1);
    clock->AdvanceMilliseconds(4999);
    EXPECT_EQ(timed_out.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    clock->AdvanceMilliseconds(1);
    EXPECT_FALSE(timed_out.get());
    EXPECT_EQ(PendingNodeStatus().address(), 0u) << "taken back";

    auto stopped = std::async(std::launch::async, [] { return QueryNodeStatus(Local(31), kMac); });
    clock->WaitForSleepers(1);
    StopEvent().Set();
    EXPECT_FALSE(stopped.get());
    EXPECT_EQ(PendingNodeStatus().address(), 0u);
    EXPECT_TRUE(store_.nodes().empty());
}

TEST_F(NameQueries, ResolvePendingAddressAsksInTurn) {
    SilentStationsTimeOut();
    net_.hosts[Local(40)] = "host40.lan   ";
    net_.hosts[Address(203, 0, 113, 9)] = std::string(45, 'r');
    AnswerNodeStatus({{Local(17), NodeStatusReply("PC17")}});
    store_.logged_on_users["host40.lan"] = "CAROL";

    // NetBIOS answers: nothing else is asked.
    ResolvePendingAddress(Local(17), kMac, 0);
    EXPECT_EQ(net_.sent().size(), 1u);
    EXPECT_TRUE(net_.lookups().empty());
    ASSERT_EQ(store_.nodes().size(), 1u);

    // A remote site: no NetBIOS; reverse DNS names it as a site, cut to 39 characters.
    ResolvePendingAddress(Address(203, 0, 113, 9), kMac, 0);
    EXPECT_EQ(net_.sent().size(), 1u);
    ASSERT_EQ(store_.sites().size(), 1u);
    EXPECT_EQ(store_.sites()[0].second, std::string(39, 'r'));

    // A local machine without a NetBIOS answer: reverse DNS, then its logged-on user.
    ResolvePendingAddress(Local(40), kMac, 0);
    EXPECT_EQ(net_.sent().size(), 2u);
    ASSERT_EQ(store_.nodes().size(), 2u);
    auto n = store_.nodes()[1];
    EXPECT_EQ(n.machine, "host40.lan");
    EXPECT_EQ(n.user, "CAROL");
    EXPECT_EQ(n.machine_level, 3);
    EXPECT_EQ(n.user_level, 1);
    EXPECT_EQ(n.hold, test_names::RecordingNameStore::kNow + test_names::RecordingNameStore::kInterval);
    // With node flags set the user is not asked.
    ResolvePendingAddress(Local(40), kMac, 1);
    n = store_.nodes()[2];
    EXPECT_EQ(n.user, "");
    EXPECT_EQ(n.hold, 0u);
    EXPECT_EQ(n.user_level, 0);
    EXPECT_TRUE(written_.empty());

    // Nobody names it: the AppleTalk lookup, unless the MAC address is zero or AT is off.
    ResolvePendingAddress(Local(41), kMac, 0);
    EXPECT_EQ(written_.size(), 1u);
    const uint8_t zero[6] = {};
    ResolvePendingAddress(Local(41), zero, 0);
    Settings().AT = 0;
    ResolvePendingAddress(Local(41), kMac, 0);
    EXPECT_EQ(written_.size(), 1u);
}

TEST_F(NameQueries, SettingsGateTheQuestions) {
    SilentStationsTimeOut();
    // 0 and 255.255.255.255 are never looked up.
    Settings().NameDiscoveryNetBIOSMachine = 0;
    Settings().NameDiscoveryNetBIOSUser = 0;
    ResolvePendingAddress(0, kMac, 0);
    ResolvePendingAddress(0xFFFFFFFFu, kMac, 0);
    ResolvePendingAddress(Local(50), kMac, 0);
    EXPECT_TRUE(net_.sent().empty()) << "NetBIOS off";
    EXPECT_EQ(net_.lookups(), std::vector<uint32_t>{Local(50)});
    Settings().NameDiscoveryNetBIOSUser = 1;
    Settings().EnableDNSQuery = 0;
    ResolvePendingAddress(Local(50), kMac, 0);
    EXPECT_EQ(net_.sent().size(), 1u) << "either NetBIOS key asks";
    EXPECT_EQ(net_.lookups().size(), 1u);
    Settings().EnableDNSQuery = 1;
    Settings().NameDiscoveryDNS = 0;
    ResolvePendingAddress(Address(203, 0, 113, 9), kMac, 0);
    EXPECT_EQ(net_.lookups().size(), 1u);
    const size_t written = written_.size();

    // Active Queries 0: nothing at all is sent.
    ResetSettings();
    SetActiveQueries(false);
    const size_t sent = net_.sent().size();
    for (uint32_t a : {Local(17), Local(50), Address(203, 0, 113, 9)}) ResolvePendingAddress(a, kMac, 0);
    EXPECT_EQ(net_.sent().size(), sent);
    EXPECT_EQ(net_.lookups().size(), 1u);
    EXPECT_EQ(written_.size(), written);
}

}  // namespace
}  // namespace engine
