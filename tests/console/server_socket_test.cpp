// The request socket against a peer on a loopback port that writes chosen bytes: the frames it
// sends, byte for byte, how it takes the reply's frames apart, and how it ends the exchange.

#include "console/server_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/console_state.h"
#include "console/login_socket.h"
#include "console/server_session.h"
#include "include/console/console_port.h"
#include "platform/ui/event_loop.h"
#include "tests/console/support/console_test_support.h"
#include "tests/support/headless_ui.h"

namespace {

using namespace std::string_literals;
using console_test::Bytes;
using console_test::operator+;
using console_test::LoopbackPeer;
using console_test::RecordingSocket;
using console_test::ReplyFrame;
using console_test::TextBytes;

const Bytes kEmptyFrame = ReplyFrame(2, {});

class ServerSocketTest : public test_support::HeadlessUiTest {
protected:
    ServerSocketTest() { console::ResetConsoleState(); }
    ~ServerSocketTest() override {
        console::ResetConsoleState();
        console::ResetServerSession();
    }

    // Turns the loop until `done` holds, for at most 20 s of real time.
    static bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        platform::ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > end; });
        return done();
    }
    static bool Finished(const LoopbackPeer& peer, std::size_t connections) {
        const auto all = peer.Connections();
        if (all.size() < connections) return false;
        for (const auto& c : all) {
            if (!c.finished) return false;
        }
        return true;
    }
};

LoopbackPeer::Answer Writes(std::vector<Bytes> writes) {
    LoopbackPeer::Answer answer;
    for (Bytes& w : writes) answer.steps.push_back({std::move(w), false});
    return answer;
}

TEST_F(ServerSocketTest, request_frame_takes_the_sequence_counter_and_the_exchange_ends_with_done) {
    LoopbackPeer peer([](int, const Bytes&) { return Writes({ReplyFrame(0x1235, TextBytes("0:", false)) + kEmptyFrame}); });
    console::ScopedConsoleClientPort port(peer.Port());
    console::SetNextFrameSequence(0x1234);
    RecordingSocket socket({2, {}});
    ASSERT_TRUE(socket.Connect());
    ASSERT_TRUE(RunUntil([&] { return Finished(peer, 1); }));

    const Bytes get_rules = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0x00, 'V', 'R', 0x04, 0x00,
                             0x12, 0x34, 0x00, 0x08, 0x00, 0x02, 0x00, 0x02};
    const LoopbackPeer::Connection c = peer.Connections().at(0);
    EXPECT_EQ(c.request, get_rules);
    EXPECT_EQ(socket.Result(), 0);
    // "DONE" without header or terminator, then nothing more: the console shut both directions.
    EXPECT_EQ(c.after, (Bytes{'D', 'O', 'N', 'E'}));
    EXPECT_TRUE(c.client_shut_down);
    EXPECT_EQ(console::TakeFrameSequence(), 0x1235);
}

TEST_F(ServerSocketTest, login_sends_the_digest_twice_and_closes_without_done) {
    // The digests of the shared password fixture (under the default starting value).
    struct LoginCase {
        const char* password;
        Bytes digest;  // low word, then high word, little-endian
    };
    const LoginCase cases[] = {
        {"", {0x68, 0x48, 0xa5, 0xa3, 0x5f, 0x39, 0x65, 0x85}},
        {"Password", {0x38, 0xf4, 0x19, 0x4a, 0x8d, 0xb4, 0xd3, 0x69}},
    };
    LoopbackPeer peer([](int, const Bytes&) {
        return Writes({ReplyFrame(2, {0xFF, 0xFF, 0xFF, 0xFF}) + kEmptyFrame});
    });
    console::ScopedConsoleClientPort port(peer.Port());
    std::size_t n = 0;
    for (const LoginCase& c : cases) {
        console::SetNextFrameSequence(7);
        const password::Digest digest = password::PasswordDigest(c.password);
        console::CLoginSocket socket(nullptr, digest, digest);
        ASSERT_TRUE(socket.Connect());
        ++n;
        ASSERT_TRUE(RunUntil([&] { return Finished(peer, n); })) << c.password;

        const Bytes expected = Bytes{'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0, 0x00, 0x07, 0x00, 0x08,
                                     0x00, 22, 0x00, 0x06} +
                               c.digest + c.digest + Bytes{0x01, 0x00, 0x00, 0x00};
        const LoopbackPeer::Connection got = peer.Connections().at(n - 1);
        EXPECT_EQ(got.request, expected) << c.password;
        EXPECT_TRUE(got.after.empty()) << c.password;  // no "DONE"
        EXPECT_TRUE(got.client_shut_down) << c.password;
        EXPECT_TRUE(socket.IsDone());
    }
}

// Frames of a reply as the peer writes them and what the socket is handed.
struct ReassemblyCase {
    const char* name;
    std::vector<Bytes> writes;
    std::vector<std::string> frames;  // the data handed over, in order
    int result;
    bool ended_by_close;  // the end of the connection was handed over
};

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

TEST_F(ServerSocketTest, reply_frames_are_taken_apart_in_place) {
    const Bytes one = ReplyFrame(2, TextBytes("one"));
    const Bytes two = ReplyFrame(3, TextBytes("two"));
    const Bytes data = ReplyFrame(2, TextBytes("rows;data"));
    const ReassemblyCase cases[] = {
        {"two frames in one write", {one + two + kEmptyFrame}, {"one\0"s, "two\0"s}, 0, true},
        {"a frame cut inside its header", {Bytes(data.begin(), data.begin() + 9), Bytes(data.begin() + 9, data.end()) + kEmptyFrame},
         {"rows;data\0"s}, 0, true},
        {"the empty frame alone", {kEmptyFrame}, {}, 0, true},
        {"bad magic", {WithByte(one, 6, 'k') + kEmptyFrame}, {}, 12, false},
        {"bad product", {WithByte(one, 9, 'S') + kEmptyFrame}, {}, 12, false},
        {"a request's kind", {WithByte(one, 15, 8) + kEmptyFrame}, {}, 12, false},
        {"a length of 2031", {WithByte(WithByte(one, 16, 0x07), 17, 0xEF)}, {}, 12, false},
        {"an error reply", {ReplyFrame(2, TextBytes("Error:11")) + kEmptyFrame}, {"Error:11\0"s}, 17, false},
    };
    for (const ReassemblyCase& c : cases) {
        LoopbackPeer peer([&c](int, const Bytes&) { return Writes(c.writes); });
        console::ScopedConsoleClientPort port(peer.Port());
        RecordingSocket socket({2, {}});
        ASSERT_TRUE(socket.Connect()) << c.name;
        ASSERT_TRUE(RunUntil([&] { return Finished(peer, 1); })) << c.name;

        std::vector<std::string> frames;
        for (const RecordingSocket::Frame& f : socket.Frames()) {
            EXPECT_TRUE(f.more) << c.name;
            frames.push_back(f.data);
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(socket.Result(), c.result) << c.name;
        EXPECT_EQ(socket.SawEnd(), c.ended_by_close) << c.name;
        const LoopbackPeer::Connection got = peer.Connections().at(0);
        EXPECT_EQ(got.after, (Bytes{'D', 'O', 'N', 'E'})) << c.name;
        EXPECT_TRUE(got.client_shut_down) << c.name;
    }
}

TEST_F(ServerSocketTest, a_frame_shorter_than_22_bytes_waits_for_the_bytes_behind_it) {
    const Bytes short_frame = ReplyFrame(2, TextBytes("a", true));  // 20 bytes
    ASSERT_EQ(short_frame.size(), 20u);
    LoopbackPeer peer([&](int, const Bytes&) {
        LoopbackPeer::Answer answer;
        answer.steps = {{short_frame, true}, {kEmptyFrame, false}};
        return answer;
    });
    console::ScopedConsoleClientPort port(peer.Port());
    RecordingSocket socket({2, {}});
    ASSERT_TRUE(socket.Connect());
    ASSERT_TRUE(RunUntil([&] { return peer.StepsWritten() == 1; }));
    // Everything that came has been read.
    host_.RunUntilIdle();
    EXPECT_TRUE(socket.Frames().empty());
    EXPECT_FALSE(socket.Result().has_value());

    peer.Go();
    ASSERT_TRUE(RunUntil([&] { return !socket.Frames().empty(); }));
    EXPECT_EQ(socket.Frames().at(0).data, "a\0"s);
    ASSERT_TRUE(RunUntil([&] { return Finished(peer, 1); }));
    EXPECT_EQ(socket.Frames().size(), 1u);
    EXPECT_EQ(socket.Result(), 0);
}

}  // namespace
