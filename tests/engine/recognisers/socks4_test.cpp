#include "engine/recognisers/socks4.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/recognisers/recogniser_fixture.h"

namespace test_recognisers {
namespace {

using engine::FrameFacts;
using test_frames::kAck;
using test_frames::kSyn;

uint32_t State(const engine::ConnectionEntry& e) { return (e.flags >> 8) & 0xFF; }

// Version 4, connect, port 8080, address 10.1.2.3, user "bob".
const std::string kConnect("\x04\x01\x1f\x90\x0a\x01\x02\x03" "bob\0", 12);

class SocksTest : public RecogniserTest {
protected:
    void Syn() {
        FrameFacts& syn = Tcp(1080, kSyn, "");
        engine::TrackSocks(syn);
    }
};

TEST_F(SocksTest, syn_restarts_the_connection_once) {
    FrameFacts& syn = Tcp(1080, kSyn, "");
    engine::TrackSocks(syn);
    EXPECT_TRUE(syn.socks_restart);
    EXPECT_EQ(State(Entry()), 1u);
    FrameFacts& again = Tcp(1080, kSyn | kAck, "", false);
    engine::TrackSocks(again);
    EXPECT_FALSE(again.socks_restart);
}

TEST_F(SocksTest, connect_request_in_one_segment_is_complete_at_once) {
    Syn();
    Entry().flags |= 0x0F;  // name bits a fresh request clears
    FrameFacts& request = Tcp(1080, kAck, kConnect);
    engine::TrackSocks(request);
    EXPECT_EQ(State(Entry()), 3u);
    EXPECT_EQ(Entry().flags & 0xFFFF, 0x0324u);
    EXPECT_EQ(Entry().subtype, 8080);
    EXPECT_TRUE(request.resolve);
    // The client orders after the proxy: the key was swapped, the proxy is the first end.
    EXPECT_TRUE(request.swapped);
    EXPECT_TRUE(Entry().flags & engine::connection_flags::kNameIsEnd1);
}

TEST_F(SocksTest, request_split_before_eight_bytes_is_completed_by_the_next_segment) {
    Syn();
    FrameFacts& first = Tcp(1080, kAck, kConnect.substr(0, 5));
    engine::TrackSocks(first);
    EXPECT_EQ(State(Entry()), 2u);
    EXPECT_FALSE(first.resolve);
    FrameFacts& rest = Tcp(1080, kAck, kConnect.substr(5));
    engine::TrackSocks(rest);
    EXPECT_EQ(State(Entry()), 3u);
    EXPECT_EQ(Entry().subtype, 8080);
    EXPECT_TRUE(rest.resolve);
}

TEST_F(SocksTest, other_commands_and_versions_only_complete_the_request) {
    for (const std::string& request :
         {std::string("\x04\x03\x00\x50\x0a\x01\x02\x03" "u\0", 10),
          std::string("\x05\x01\x00\x50\x0a\x01\x02\x03" "u\0", 10)}) {
        table_.Init(0);
        table_.Init(32);
        Syn();
        FrameFacts& f = Tcp(1080, kAck, request);
        engine::TrackSocks(f);
        EXPECT_EQ(State(Entry()), 3u);
        EXPECT_EQ(Entry().subtype, 0);
        EXPECT_FALSE(f.resolve);
    }
}

TEST_F(SocksTest, payload_without_a_syn_first_is_ignored) {
    FrameFacts& f = Tcp(1080, kAck, kConnect);
    engine::TrackSocks(f);
    EXPECT_EQ(Entry().flags, 0u);
    EXPECT_EQ(Entry().subtype, 0);
}

TEST_F(SocksTest, reply_from_the_proxy_after_completion_changes_nothing) {
    Syn();
    engine::TrackSocks(Tcp(1080, kAck, kConnect));
    const uint32_t flags = Entry().flags;
    FrameFacts& reply = Tcp(1080, kAck, std::string("\x00\x5a\x1f\x90\x0a\x01\x02\x03", 8), false);
    engine::TrackSocks(reply);
    EXPECT_EQ(Entry().flags, flags);
    EXPECT_EQ(Entry().subtype, 8080);
}

}  // namespace
}  // namespace test_recognisers
