// ApplyRules over loopback with a packet decoder beside it: "ACK" without an empty frame, then
// "0"; the decoder rebuilds the rule masks before the next packet it reads, and only then.

#include <gtest/gtest.h>

#include "engine/rules/connection_rules_seam.h"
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
        // The rules-changed flag is the engine's; the mask rebuild is recorded (and clears it,
        // as the real one does first).
        engine::ConnectionRuleCalls& rules = engine::ConnectionRulesSeam();
        rules.RulesChanged = [] { return engine::RulesChanged(); };
        rules.UpdateRuleMasks = [this] {
            seams_.calls.push_back("UpdateRuleMasks");
            engine::Rules().rules_changed = false;
        };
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

TEST_F(ApplyRulesTest, TheDecoderRebuildsTheMasksBeforeItsNextPacketAndOnlyThen) {
    Decode(Packet());
    EXPECT_TRUE(seams_.CallsOf("UpdateRuleMasks").empty());

    Client client(server_.port());
    client.Send(Request(0x1234, 24));
    EXPECT_EQ(client.ReadToEnd(),
              Reply(0x1235, Text("ACK")) + Reply(0x1236, Text("0")) + Reply(0x1237, {}));
    client.SendDone();
    EXPECT_TRUE(seams_.CallsOf("UpdateRuleMasks").empty());

    Decode(Packet());
    EXPECT_EQ(seams_.CallsOf("UpdateRuleMasks").size(), 1u);
    Decode(Packet());
    EXPECT_EQ(seams_.CallsOf("UpdateRuleMasks").size(), 1u);
}

}  // namespace
}  // namespace engine_test
