// The blocking step with the real rules and recording fakes of the blocking actions: what a
// frame of a connection a rule blocks brings about, and how blocks are counted.

#include "engine/decode/blocking_step.h"

#include <gtest/gtest.h>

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

class BlockingStepTest : public DecoderTest {
protected:
    BlockingStepTest() {
        ids_[kSite] = kSiteId;
        ids_[kHost] = kHostId;
        context_.settings.log_blocking = true;
    }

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

    // The actions' calls, without the recognisers.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const std::string& call : seams_.calls) {
            for (const char* name : {"SendHttpBlockPage", "BlockConnection", "LogBlock", "NotifyBlockedUser"}) {
                if (call.rfind(name, 0) == 0) out.push_back(call);
            }
        }
        return out;
    }

    void RecogniseGet() {
        seams_.recognise = [](engine::FrameFacts& facts) {
            if (facts.frame.payload_length() >= 4 && std::string_view(reinterpret_cast<char*>(facts.frame.payload), 4) == "GET ") {
                facts.get_request = true;
                facts.request_line = true;
                facts.service_value = 80;
                engine::FrameLock table(facts);
                if (engine::ConnectionEntry* e = engine::FrameEntry(table, facts)) e->flags |= flags::kRequestLineSeen;
            }
        };
    }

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
    RecogniseGet();
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"SendHttpBlockPage(swapped)", "LogBlock(10001,80000001,3,OK)"}));
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(BlockingStepTest, a_page_that_did_not_go_out_ends_the_step) {
    RecogniseGet();
    seams_.page_result = 0x100;  // the server's reset went out, the page did not
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"SendHttpBlockPage(swapped)", "LogBlock(10001,80000001,3,Fail)"}));
    EXPECT_EQ(BlockCount(), 0);
}

TEST_F(BlockingStepTest, an_http_connection_is_left_alone_until_its_request_line_is_seen) {
    RecogniseGet();
    Decode(Web(kSyn));
    Decode(Web(kAck));
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(BlockCount(), 0);
    Decode(Web(kAck | kPsh, kGet));
    EXPECT_EQ(Actions().front(), "SendHttpBlockPage(swapped)");
}

TEST_F(BlockingStepTest, without_the_block_page_an_http_connection_is_torn_down_at_once) {
    context_.settings.send_http_block_message = false;
    Decode(Web(kSyn));
    EXPECT_EQ(Actions().front(), "BlockConnection(10001,4,plain,)");  // no name and no page: plain
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(BlockingStepTest, a_block_connection_that_does_nothing_is_logged_and_ends_the_step) {
    seams_.block_result = false;
    Decode(Mail());
    EXPECT_EQ(Actions(), (std::vector<std::string>{"BlockConnection(10001,4,,)", "LogBlock(10001,80000001,0,Fail)"}));
    EXPECT_EQ(BlockCount(25, 1060), 0);
}

TEST_F(BlockingStepTest, the_user_gets_one_notice_per_block_message_interval) {
    const std::vector<std::string> notice = {"BlockConnection(10001,4,,)", "LogBlock(10001,80000001,2,OK)",
                                             "NotifyBlockedUser(10001,80000001,Not now)"};
    Decode(Mail());
    EXPECT_EQ(Actions(), notice);
    seams_.Clear();
    AdvanceSeconds(120);  // not more than the interval
    Decode(Mail());
    EXPECT_EQ(Actions(), std::vector<std::string>{"BlockConnection(10001,4,,)"});
    seams_.Clear();
    AdvanceSeconds(1);
    Decode(Mail());
    EXPECT_EQ(Actions(), notice);
    EXPECT_EQ(BlockCount(25, 1060), 3);  // every block was counted
    EXPECT_TRUE(Entry(kHostMac, kHost, kRouterMac, kSite, engine::frame_kind::kTcp, 25, 1060)->flags & flags::kNoticeSent);
}

class BlockingWithoutMessageTest : public BlockingStepTest {
protected:
    BlockingWithoutMessageTest() { message_.clear(); }
};

TEST_F(BlockingWithoutMessageTest, a_notice_that_failed_is_tried_again_at_the_next_frame) {
    seams_.notify_result = 0;
    Decode(Mail());
    seams_.Clear();
    Decode(Mail());
    EXPECT_EQ(seams_.CallsOf("NotifyBlockedUser"), std::vector<std::string>{"NotifyBlockedUser(10001,80000001,-)"});
}

TEST_F(BlockingStepTest, a_url_forces_the_reset) {
    seams_.recognise = [](engine::FrameFacts& facts) {
        static char url[] = "ftp://files.example/";
        facts.url = url;
    };
    context_.settings.send_http_block_message = false;
    Decode(Mail());
    EXPECT_EQ(seams_.CallsOf("BlockConnection"), std::vector<std::string>{"BlockConnection(10001,4,plain,force)"});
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
    seams_.block_result = false;
    Decode(Mail());
    seams_.block_result = true;
    Decode(Mail());
    EXPECT_TRUE(seams_.CallsOf("LogBlock").empty());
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
    EXPECT_EQ(Actions(), (std::vector<std::string>{"BlockConnection(10001,4,,)", "LogBlock(10001,80000001,2,OK)",
                                                   "NotifyBlockedUser(10001,80000001,Now blocked)"}));
}

}  // namespace
}  // namespace test_frames
