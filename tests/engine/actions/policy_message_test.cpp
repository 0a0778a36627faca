// Messages of the policy server heard on the wire: obeyed only from the configured server and
// only when addressed to the engine; announcements name the server only where that is allowed.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/policy_message.h"
#include "engine/core/engine_state.h"
#include "platform/profile/profile.h"
#include "tests/engine/actions/block_actions_fixture.h"
#include "tests/engine/actions/policy_messages.h"

namespace test_actions {
namespace {

const std::uint32_t kServerIp = Ip(10, 0, 0, 9);
const std::uint32_t kOtherIp = Ip(10, 0, 0, 77);
const std::uint32_t kBroadcastIp = Ip(10, 0, 0, 255);
constexpr char kNotManageable[] =
    "This version of Vantrel can not be managed by Policy Server. Please upgrade to the latest version.";
constexpr char kShutdown[] = "Shutting down Vantrel on instructions of Policy Server";

// UDP header of a datagram on port 16233 (the policy code reads only the IP addresses).
Bytes IpHeader(std::uint32_t source, std::uint32_t destination) {
    Bytes ip = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0x3F, 0x69, 0x3F, 0x69, 0, 0, 0, 0};
    std::memcpy(&ip[12], &source, 4);
    std::memcpy(&ip[16], &destination, 4);
    return ip;
}

class PolicyMessages : public BlockActionsTest {
protected:
    void Configure(const std::string& server, int learn) {
        engine::Settings().PolicyServerAddress = server;
        engine::Settings().LearnPolicyServer = learn;
        engine::LoadPolicyServerAddress();
    }

    bool Hear(std::uint32_t source, std::uint32_t destination, const HardwareAddress& mac, const Bytes& message) {
        return engine::PolicyMessage(mac, IpHeader(source, destination), message);
    }

    std::string StoredServer() const {
        return platform::profile::Profile(engine::Settings().SettingsFile).GetString("VTLDATA", "PolicyServerAddress");
    }

    std::vector<engine_test::Report> Stops() const {
        EXPECT_EQ(engine::StopEvent().IsSet(), !engine_test::Reports::All().empty());
        return engine_test::Reports::All();
    }
};

TEST_F(PolicyMessages, FromTheConfiguredServerAndAddressedToTheEngineTheyStopIt) {
    struct Case {
        std::uint16_t type;
        std::uint32_t destination;
        HardwareAddress mac;
        const char* message;
    };
    const Case cases[] = {
        {3, kBroadcastIp, kBroadcastMac, kShutdown},
        {3, kEngineIp, kOwnMac, kShutdown},
        {1, kEngineIp, kOwnMac, kNotManageable},
        {2, kBroadcastIp, kBroadcastMac, kNotManageable},
    };
    for (const Case& c : cases) {
        engine::StopEvent().Reset();
        engine_test::Reports::Clear();
        Configure("10.0.0.9", 0);
        EXPECT_TRUE(Hear(kServerIp, c.destination, c.mac, PolicyMessageBytes(c.type))) << c.type;
        const auto stops = Stops();
        ASSERT_EQ(stops.size(), 1u) << c.type;
        EXPECT_EQ(stops[0].text, c.message);
        EXPECT_EQ(stops[0].type, NotifyFatal);
        EXPECT_TRUE(stops[0].stop_set_before);
    }
}

TEST_F(PolicyMessages, OtherSendersOtherAddresseesAndOtherTypesAreHandledWithoutStopping) {
    Configure("10.0.0.9", 0);
    struct Case {
        const char* what;
        std::uint32_t source;
        std::uint32_t destination;
        HardwareAddress mac;
        std::uint16_t type;
    };
    const Case cases[] = {
        {"another sender", kOtherIp, kBroadcastIp, kBroadcastMac, 3},
        {"another sender, to the engine", kOtherIp, kEngineIp, kOwnMac, 1},
        {"to another host", kServerIp, kOtherIp, kGatewayMac, 3},
        {"to another host by broadcast IP only", kServerIp, kBroadcastIp, kGatewayMac, 2},
        {"from the engine's own machine", kEngineIp, kEngineIp, kBroadcastMac, 3},
        {"an unknown type", kServerIp, kEngineIp, kOwnMac, 4},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Hear(c.source, c.destination, c.mac, PolicyMessageBytes(c.type))) << c.what;
    }
    EXPECT_TRUE(Stops().empty());
    EXPECT_EQ(StoredServer(), "");
}

TEST_F(PolicyMessages, ABadCheckOrAnotherProtocolIsNotHandled) {
    Configure("10.0.0.9", 1);
    Bytes bad = PolicyMessageBytes(3);
    bad.back() ^= 0x80;
    Bytes cut = PolicyMessageBytes(3);
    cut.pop_back();
    const Bytes console_request = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'X', 'Y', 4, 0};
    for (const Bytes& payload : {bad, cut, console_request, Bytes{}}) {
        EXPECT_FALSE(Hear(kServerIp, kEngineIp, kOwnMac, payload));
    }
    EXPECT_TRUE(Stops().empty());
    // The engine's own messages are handled before their check is looked at.
    EXPECT_TRUE(Hear(kEngineIp, kServerIp, kGatewayMac, bad));
}

TEST_F(PolicyMessages, AnnouncementFromAnUnknownHostNamesNoServerUnlessLearningIsOn) {
    Configure("", 0);
    EXPECT_TRUE(Hear(kServerIp, kBroadcastIp, kBroadcastMac, PolicyMessageBytes(1)));
    EXPECT_TRUE(Stops().empty());
    EXPECT_EQ(engine::PolicyServerAddress(), 0u);
    EXPECT_EQ(StoredServer(), "");
}

TEST_F(PolicyMessages, WithLearningTheFirstAnnouncementNamesTheServerAndStopsTheEngine) {
    Configure("", 1);
    EXPECT_TRUE(Hear(kServerIp, kBroadcastIp, kBroadcastMac, PolicyMessageBytes(1)));
    EXPECT_EQ(engine::PolicyServerAddress(), kServerIp);
    EXPECT_EQ(StoredServer(), "10.0.0.9");
    const auto stops = Stops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].text, kNotManageable);

    // A later announcement from elsewhere does not replace it.
    engine::StopEvent().Reset();
    engine_test::Reports::Clear();
    EXPECT_TRUE(Hear(kOtherIp, kBroadcastIp, kBroadcastMac, PolicyMessageBytes(1)));
    EXPECT_EQ(engine::PolicyServerAddress(), kServerIp);
    EXPECT_EQ(StoredServer(), "10.0.0.9");
    EXPECT_TRUE(Stops().empty());
}

TEST_F(PolicyMessages, WithLearningAnAnnouncementToAnotherHostNamesTheServerWithoutStopping) {
    Configure("", 1);
    EXPECT_TRUE(Hear(kServerIp, kOtherIp, kGatewayMac, PolicyMessageBytes(1)));
    EXPECT_EQ(StoredServer(), "10.0.0.9");
    EXPECT_TRUE(Stops().empty());
}

TEST_F(PolicyMessages, TheConfiguredServerComesFromTheSettingsAtLoad) {
    root().WriteSettings("[VTLDATA]\nPolicyServerAddress=10.0.0.9\n");
    ASSERT_TRUE(Load());
    engine::LoadBlockActions(1, "MONITOR");
    EXPECT_EQ(engine::PolicyServerAddress(), kServerIp);
    EXPECT_EQ(engine::Settings().LearnPolicyServer, 0);
    Configure("not an address", 0);
    EXPECT_EQ(engine::PolicyServerAddress(), 0u);
}

}  // namespace
}  // namespace test_actions
