#include "tests/engine/services/console_requests_fixture.h"

#include <cstdio>

#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_table.h"
#include "include/console/msg_header.h"

namespace engine_test {

std::vector<Bytes> ReplyFrames(const Bytes& stream, std::uint16_t first_sequence) {
    std::vector<Bytes> frames;
    std::size_t at = 0;
    auto sequence = first_sequence;
    for (;;) {
        if (stream.size() - at < console::kMsgHeaderSize) {
            ADD_FAILURE() << "the reply ends without its empty frame, after " << frames.size() << " frames";
            return frames;
        }
        const Bytes header(stream.begin() + static_cast<std::ptrdiff_t>(at),
                           stream.begin() + static_cast<std::ptrdiff_t>(at + console::kMsgHeaderSize));
        const std::size_t length = std::size_t{header[16]} << 8 | header[17];
        EXPECT_EQ(header, FrameBytes(sequence, 9, {}, length)) << "frame " << frames.size();
        at += console::kMsgHeaderSize;
        if (stream.size() - at < length) {
            ADD_FAILURE() << "frame " << frames.size() << " is cut short";
            return frames;
        }
        if (length == 0) break;
        EXPECT_LE(length, console::kReplyDataLimit) << "frame " << frames.size();
        frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        ++sequence;
    }
    EXPECT_EQ(at, stream.size()) << "bytes behind the empty frame";
    return frames;
}

Bytes Joined(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& frame : frames) all = all + frame;
    return all;
}

std::string Hex(std::uint32_t value, char end) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%X%c", value, end);
    return std::string(text, static_cast<std::size_t>(length));
}

void RequestsTest::SetUp() {
    ConsoleServerTest::SetUp();
    engine::ResetRules();
    engine::RuleCalls& rules = engine::RuleCallsSeam();
    rules.ResolveCategory = [](std::uint32_t category) { return category; };
    rules.ClearRuleMaskCache = [this] { ++rule_mask_updates_; };
    rules.ReportWarning = [](unsigned) {};
    engine::ConsoleRequestSeam().ClaimChange = [](engine::ConsoleConnection&, std::uint16_t) { return 0; };
}

void RequestsTest::TearDown() {
    ConsoleServerTest::TearDown();
    engine::RuleCallsSeam() = engine::DefaultRuleCalls();
    engine::ResetRules();
}

void RequestsTest::EnsureServer() {
    if (port_ == 0) {
        ASSERT_TRUE(StartServer());
    }
}

Bytes RequestsTest::Exchange(std::uint16_t code, const Bytes& data, std::uint16_t sequence) {
    return ExchangeFrames(Request(sequence, code, data));
}

Bytes RequestsTest::ExchangeFrames(const Bytes& frames) {
    EnsureServer();
    Client client(port_);
    client.Send(frames);
    const Bytes reply = client.ReadToEnd();
    client.SendDone();
    return reply;
}

}  // namespace engine_test
