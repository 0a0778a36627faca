// ApplyRules over loopback with a packet decoder beside it: "ACK" without an empty frame, then
// "0"; the decoder rebuilds the rule masks before the next packet it reads, and only then.

#include <gtest/gtest.h>

#include "engine/rules/rule_table.h"
#include "tests/engine/decode/decoder_fixture.h"
#include "tests/engine/services/console_server_fixture.h"

namespace engine_test {
namespace {

class ApplyRulesTest : public test_frames::DecoderTest {
protected:
    void SetUp() override {
        SetUpConsoleServer(root_);
        engine::ResetRules();
        ASSERT_TRUE(server_.Start());
    }

    void TearDown() override {
        server_.Stop();
        TearDownConsoleServer();
        engine::ResetRules();
    }

    test_frames::Bytes Packet() {
        return test_frames::TcpFrame(test_frames::kRouterMac, test_frames::kHostMac, test_frames::kHost,
                                     test_frames::kSite, 1050, 80, test_frames::kAck);
    }

    test_support::ScopedMachineRoot root_;
    ServerThread server_;
};

// A mask rebuild sets the rule-state time to its own time: the fake clock tells them apart.
TEST_F(ApplyRulesTest, TheDecoderRebuildsTheMasksBeforeItsNextPacketAndOnlyThen) {
    Decode(Packet());
    EXPECT_EQ(engine::RuleStateTime(), 0u);
    AdvanceSeconds(10);

    Client client(server_.port());
    client.Send(Request(0x1234, 24));
    EXPECT_EQ(client.ReadToEnd(),
              Reply(0x1235, Text("ACK")) + Reply(0x1236, Text("0")) + Reply(0x1237, {}));
    client.SendDone();
    EXPECT_TRUE(engine::RulesChanged());
    EXPECT_EQ(engine::RuleStateTime(), 0u);

    AdvanceSeconds(10);
    Decode(Packet());
    EXPECT_FALSE(engine::RulesChanged());
    EXPECT_EQ(engine::RuleStateTime(), test_frames::kStartTime + 20);
    AdvanceSeconds(10);
    Decode(Packet());
    EXPECT_EQ(engine::RuleStateTime(), test_frames::kStartTime + 20);
}

}  // namespace
}  // namespace engine_test
