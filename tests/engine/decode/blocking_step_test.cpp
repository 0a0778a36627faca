// The blocking step with the real rules and the real blocking actions: what a frame of a
// connection a rule blocks brings about (the forged frames the capture source is handed, the
// block lines and the user's notice), and how blocks are counted. The recognisers are the real
// ones: a GET request line is what the block page answers.

#include "engine/decode/blocking_step.h"

#include <gtest/gtest.h>

#include "engine/core/engine_settings.h"
#include "engine/rules/rule_masks.h"
#include "tests/engine/decode/decoder_fixture.h"

namespace test_frames {
namespace {

namespace flags = engine::connection_flags;

const Bytes kGet = Text("GET /page.html HTTP/1.0\r\nHost: blocked.example\r\n\r\n");
const Bytes kMail = Text("MAIL FROM:<a@b.example>\r\n");

// The host (second end of every key below: the site sorts first) is the sender of Out frames.
constexpr uint32_t kSiteId = 0x80000001;
constexpr uint32_t kHostId = 0x00010001;
// Another user on the host's machine: a rule that lists the machine's user covers it too.
constexpr uint32_t kOtherHostId = 0x00020001;

// What the actions do to the host's mail connection: a reset and the unreachable message.
const std::vector<std::string> kMailTornDown = {"Frame(Reset>10)", "Frame(Icmp>10)"};

class BlockingStepTest : public DecoderTest {
protected:
    BlockingStepTest() {
        ids_[kSite] = kSiteId;
        ids_[kHost] = kHostId;
        // The request names the site: the resolution looks it up by that name.
        site_ids_["blocked.example"] = kSiteId;
        context_.settings.log_blocking = true;
    }
    ~BlockingStepTest() override { engine::ResetSettings(); }

    // The host's rule; the tests that need another one set theirs up before the first frame.
    void SetUp() override {
        if (!block_host_) return;
        // The rule is in force from a second before the traffic: its change is past.
        BlockEverywhere({kHostId}, message_);
        engine::UpdateRuleMasks();
        AdvanceSeconds(1);
    }

    bool block_host_ = true;
    std::string message_ = "Not now";

    // The forged frames and the notices, in order.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const std::string& call : seams_.calls) {
            if (call.rfind("Frame(", 0) == 0 || call.rfind("Notice(", 0) == 0) out.push_back(call);
        }
        return out;
    }
    std::vector<std::string> BlockLines() const { return seams_.BlockLines(); }

    // Blocks counted for the web or mail connection of the host.
    int32_t BlockCount(uint16_t service = 80, uint16_t client = 1050) {
        const engine::ConnectionEntry* web = Entry(kHostMac, kHost, kRouterMac, kSite, engine::frame_kind::kTcp, service, client);
        if (!web) return -1;
        const engine::ConnectionEntry* counter = Entry(kHostMac, kHost, kRouterMac, kSite, engine::frame_kind::kEngineEvent, 4);
        return counter ? counter->volume1 : 0;
    }

    Bytes Web(uint8_t tcp_flags, const Bytes& payload = {}) {
        return TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1050, 80, tcp_flags, payload);
    }
    Bytes Mail() { return TcpFrame(kRouterMac, kHostMac, kHost, kSite, 1060, 25, kAck, kMail); }
};

TEST_F(BlockingStepTest, a_get_gets_the_page_and_then_the_counter) {
    Decode(Web(kAck | kPsh, kGet));
    // The page to the client, then the reset to the server in the client's name.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Frame(Page>10)", "Frame(Reset>1)"}));
    EXPECT_EQ(BlockLines(), std::vector<std::string>{"Block: from [10001] to [80000001] by HTTP. OK."});
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(BlockingStepTest, a_page_that_did_not_go_out_ends_the_step) {
    seams_.refuse = [](const std::string& frame) { return frame.rfind("Page", 0) == 0; };
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Frame(Page>10 refused)", "Frame(Reset>1)"}));
    EXPECT_EQ(BlockLines(), std::vector<std::string>{"Block: from [10001] to [80000001] by HTTP. Fail."});
    EXPECT_EQ(BlockCount(), 0);
}

TEST_F(BlockingStepTest, an_http_connection_is_left_alone_until_its_request_line_is_seen) {
    Decode(Web(kSyn));
    Decode(Web(kAck));
    EXPECT_TRUE(Actions().empty());
    EXPECT_TRUE(BlockLines().empty());
    EXPECT_EQ(BlockCount(), 0);
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(Actions().front(), "Frame(Page>10)");
}

TEST_F(BlockingStepTest, without_the_block_page_an_http_connection_is_torn_down_at_once) {
    context_.settings.send_http_block_message = false;
    Decode(Web(kSyn));
    // No name and no page: a plain block, which answers even a SYN with the unreachable message.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Frame(Icmp>10)", "Notice(10001,Not now)"}));
    EXPECT_EQ(BlockLines(), std::vector<std::string>{"Block: from [10001] to [80000001] by ICMP. OK."});
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(BlockingStepTest, a_block_that_writes_nothing_is_logged_and_ends_the_step) {
    seams_.refuse = [](const std::string&) { return true; };
    Decode(Mail());
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Frame(Reset>10 refused)", "Frame(Icmp>10 refused)"}));
    EXPECT_EQ(BlockLines(), std::vector<std::string>{"Block: from [10001] to [80000001] by ICMP. Fail."});
    EXPECT_EQ(BlockCount(25, 1060), 0);
}

TEST_F(BlockingStepTest, the_user_gets_one_notice_per_block_message_interval) {
    std::vector<std::string> notice = kMailTornDown;
    notice.push_back("Notice(10001,Not now)");
    Decode(Mail());
    EXPECT_EQ(Actions(), notice);
    seams_.Clear();
    AdvanceSeconds(120);  // not more than the interval
    Decode(Mail());
    EXPECT_EQ(Actions(), kMailTornDown);
    seams_.Clear();
    AdvanceSeconds(1);
    Decode(Mail());
    EXPECT_EQ(Actions(), notice);
    // A block line goes with each notice.
    EXPECT_EQ(BlockLines().size(), 2u);
    EXPECT_EQ(BlockCount(25, 1060), 3);  // every block was counted
    EXPECT_TRUE(Entry(kHostMac, kHost, kRouterMac, kSite, engine::frame_kind::kTcp, 25, 1060)->flags & flags::kNoticeSent);
}

class BlockingWithoutMessageTest : public BlockingStepTest {
protected:
    BlockingWithoutMessageTest() { message_.clear(); }
};

TEST_F(BlockingWithoutMessageTest, a_notice_that_failed_is_tried_again_at_the_next_frame) {
    seams_.notice_error = 53;  // the machine cannot be reached
    Decode(Mail());
    Decode(Mail());
    const std::vector<std::string> notices = seams_.CallsOf("Notice");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], notices[1]);
    // A rule without a message: the notice names the site.
    EXPECT_NE(notices[0].find("80000001"), std::string::npos) << notices[0];
}

TEST_F(BlockingStepTest, a_url_forces_the_reset) {
    // Without spoofing only a URL makes the actions reset a TCP connection.
    engine::Settings().SpoofingAllowed = 0;
    context_.settings.send_http_block_message = false;
    Decode(Web(kAck));
    EXPECT_EQ(seams_.CallsOf("Frame"), std::vector<std::string>{"Frame(Icmp>10)"});
    seams_.Clear();
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(seams_.CallsOf("Frame"), (std::vector<std::string>{"Frame(Reset>10)", "Frame(Icmp>10)"}));
}

TEST_F(BlockingStepTest, the_counter_is_recreated_when_its_ids_differ_from_the_blocked_entry) {
    Decode(Mail());
    Decode(Mail());
    EXPECT_EQ(BlockCount(25, 1060), 2);
    // An idle hour: the connection is handed over and its ends get other IDs.
    AdvanceSeconds(2 * 3600);
    ids_[kHost] = kOtherHostId;
    Decode(Mail());
    const engine::ConnectionEntry* counter =
        Entry(kHostMac, kHost, kRouterMac, kSite, engine::frame_kind::kEngineEvent, 4);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->volume1, 1);
    EXPECT_EQ(counter->id2, kOtherHostId);
    EXPECT_EQ(counter->type, 0);
    EXPECT_TRUE(counter->flags & flags::kToBeWritten);
    EXPECT_EQ(counter->last_minute, kStartTime + 2 * 3600);
    // The old counter keeps its two blocks until its slot is reused.
    int old_counters = 0;
    for (const engine::ConnectionEntry& e : Entries()) {
        if (e.kind == engine::frame_kind::kEngineEvent && e.id2 == kHostId && e.volume1 == 2) ++old_counters;
    }
    EXPECT_EQ(old_counters, 1);
}

TEST_F(BlockingStepTest, without_log_blocking_no_block_line_is_written) {
    context_.settings.log_blocking = false;
    seams_.refuse = [](const std::string&) { return true; };
    Decode(Mail());
    seams_.refuse = [](const std::string&) { return false; };
    Decode(Mail());
    EXPECT_FALSE(seams_.CallsOf("Notice").empty());
    EXPECT_TRUE(BlockLines().empty());
}

class NoRuleTest : public BlockingStepTest {
protected:
    NoRuleTest() { block_host_ = false; }
};

TEST_F(NoRuleTest, an_allowed_connection_sees_no_action) {
    Decode(Mail());
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(BlockCount(25, 1060), 0);
    // A rule for another machine does not cover the host.
    BlockEverywhere({0x00010002});
    Decode(Mail());
    EXPECT_TRUE(Actions().empty());
    // The rule applies from the frame after the console's change, without a hand-over.
    BlockEverywhere({kHostId}, "Now blocked");
    AdvanceSeconds(1);
    Decode(Mail());
    std::vector<std::string> notice = kMailTornDown;
    notice.push_back("Notice(10001,Now blocked)");
    EXPECT_EQ(Actions(), notice);
    EXPECT_EQ(BlockLines().size(), 1u);
}

}  // namespace
}  // namespace test_frames
