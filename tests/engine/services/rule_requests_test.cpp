// The rule requests over loopback, byte for byte against streams written from the RuleInfo table
// and the request tables: GetRules with its frame breaks and a reader written as the console
// reads the stream, AddRule, SetRule and DeleteRule over acknowledged frames with their
// refusals, and a console that stops reading a GetRules reply while the rules are evaluated.

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/rules/rule.h"
#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_evaluation.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetRules = 2;
constexpr std::uint16_t kAddRule = 3;
constexpr std::uint16_t kSetRule = 4;
constexpr std::uint16_t kDeleteRule = 5;

const Bytes kAck = Text("ACK");

constexpr char kScript[] =
    "<script language=\"javascript\">window.location.replace('HTTP://example.org/x');</script>";

// A RuleInfo laid out as its table gives it: little-endian, packed.
struct Info {
    std::uint32_t allow = 0;
    std::uint32_t exclusive = 0;
    std::array<std::uint8_t, 2> reserved{};
    std::uint16_t port = 0;
    std::int32_t type = 0;
    std::array<std::uint8_t, 4> value{};
    std::string name;
};

void Put(Bytes& b, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes InfoBytes(const Info& info) {
    Bytes b(136, 0);
    Put(b, 0, info.allow, 4);
    Put(b, 4, info.exclusive, 4);
    b[8] = info.reserved[0];
    b[9] = info.reserved[1];
    Put(b, 12, info.port, 2);
    Put(b, 14, static_cast<std::uint32_t>(info.type), 4);
    std::copy(info.value.begin(), info.value.end(), b.begin() + 18);
    // A weekly schedule of its own per name, so that a byte out of place shows.
    for (std::size_t i = 0; i < 84; ++i) b[22 + i] = static_cast<std::uint8_t>(i * 3 + info.name.size());
    std::copy(info.name.begin(), info.name.end(), b.begin() + 106);
    return b;
}

// The 140-byte rule block: the RuleInfo and four zero bytes.
Bytes Block(const Info& info) { return InfoBytes(info) + Bytes(4, 0); }

Bytes Members(const std::vector<std::uint32_t>& members, char end = ',') {
    Bytes bytes = Text(Hex(static_cast<std::uint32_t>(members.size()), ':'), false);
    for (const std::uint32_t m : members) bytes = bytes + Text(Hex(m, end), false);
    return bytes;
}

// The data of AddRule and SetRule: the index, the block, the message, the rule text, the members.
Bytes RuleData(std::uint32_t index, const Info& info, const std::string& message, const std::string& text,
               const std::vector<std::uint32_t>& members) {
    return U32Be(index) + Block(info) + Text(message) + Text(text) + Members(members, ':');
}

struct FixtureRule {
    Info info;
    std::string message;
    std::string text;
    std::vector<std::uint32_t> members;  // in the stored order
};

// Types 0 to 5: an allow rule for a group first, then block rules.
std::vector<FixtureRule> FixtureRules() {
    return {
        {{1, 0, {1, 0}, 0, 0, {}, "Everyone may"}, "", "", {0x7FFF0001}},
        {{0, 0, {}, 0, 1, {93, 184, 216, 34}, "One address"}, "Blocked by policy", "", {0x00010002, 0x00000003}},
        {{0, 0, {}, 0, 2, {}, "Site names"}, kScript, "*example*", {}},
        {{0, 1, {}, 80, 3, {7, 0, 0, 0}, "Shopping on the web"}, "", "", {0x7FFF0002, 0x00000004}},
        {{0, 0, {}, 0, 4, {}, "Keyword"}, "Not at work", "casino", {0x80000005}},
        {{0, 0, {}, 443, 5, {2, 0, 0, 0}, "Unproductive"}, "", "", {0x00020006}},
    };
}

void Store(const FixtureRule& rule) {
    const Bytes info = InfoBytes(rule.info);
    const engine::RuleRecord record{
        console::RuleInfo::FromBytes(std::span<const std::uint8_t, 136>(info.data(), 136)), rule.message,
        rule.text};
    engine::RuleTable& rules = engine::Rules();
    const int index = rules.Add(record);
    ASSERT_GE(index, 0);
    rules.SetUserList(index, rule.members.data(), static_cast<int>(rule.members.size()));
}

// A rule as the console keeps it after reading a GetRules reply.
struct ReadRule {
    Bytes info;
    std::string message;
    std::string text;
    std::vector<std::uint32_t> members;
};

bool StartsWithHttp(const std::string& text) {
    if (text.size() < 7) return false;
    std::string head = text.substr(0, 7);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "http://";
}

// The console's reading of a GetRules reply, frame by frame: tokens, blocks and texts lie whole
// in one frame. 0, or its own errors: 12 malformed, 14 data after the end, 15 incomplete.
int ReadRuleList(const std::vector<Bytes>& frames, std::vector<ReadRule>* rules) {
    enum State { kCount, kBlock, kMessage, kText, kMemberCount, kMembers, kDone } state = kCount;
    std::uint32_t count = 0;
    std::uint32_t members = 0;
    for (const Bytes& frame : frames) {
        std::size_t at = 0;
        const auto token = [&](std::uint32_t* value) {
            for (;;) {
                std::size_t end = at;
                while (end < frame.size() && std::strchr("=,;:>\n", frame[end]) == nullptr && frame[end] != 0) ++end;
                if (end == frame.size()) return false;
                const std::string text(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                       frame.begin() + static_cast<std::ptrdiff_t>(end));
                at = end + 1;
                if (text.empty()) continue;  // empty tokens are skipped
                *value = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
                return true;
            }
        };
        const auto text = [&](std::string* out) {
            const auto nul = std::find(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.end(), 0);
            if (nul == frame.end()) return false;
            out->assign(frame.begin() + static_cast<std::ptrdiff_t>(at), nul);
            at = static_cast<std::size_t>(nul - frame.begin()) + 1;
            return true;
        };
        while (at < frame.size()) {
            std::uint32_t value = 0;
            switch (state) {
            case kCount:
                if (!token(&count)) return 12;
                state = count == 0 ? kDone : kBlock;
                break;
            case kBlock:
                if (frame.size() - at < 140) return 12;
                rules->push_back({Bytes(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                        frame.begin() + static_cast<std::ptrdiff_t>(at + 136)),
                                  {}, {}, {}});
                at += 140;
                state = kMessage;
                break;
            case kMessage: {
                std::string message;
                if (!text(&message)) return 12;
                rules->back().message =
                    StartsWithHttp(message)
                        ? "<script language=\"javascript\">window.location.replace('" + message + "');</script>"
                        : message;
                state = kText;
                break;
            }
            case kText: {
                std::string rule_text;
                if (!text(&rule_text)) return 12;
                const Bytes& info = rules->back().info;
                const std::uint32_t type = std::uint32_t{info[14]} | std::uint32_t{info[15]} << 8;
                if (type == 2 || type == 4) rules->back().text = rule_text;
                else if (!rule_text.empty()) return 12;
                state = kMemberCount;
                break;
            }
            case kMemberCount:
                if (!token(&members)) return 12;
                state = members == 0 ? (rules->size() == count ? kDone : kBlock) : kMembers;
                break;
            case kMembers:
                if (!token(&value)) return 12;
                rules->back().members.push_back(value);
                if (rules->back().members.size() == members) state = rules->size() == count ? kDone : kBlock;
                break;
            case kDone:
                return 14;
            }
        }
    }
    return state == kDone ? 0 : 15;
}

class RuleRequestsTest : public RequestsTest {
protected:
    // A change request in one frame: "ACK", then the rule index "%X" with its NUL and the empty
    // frame.
    Bytes ChangeReply(std::uint16_t sequence, std::uint32_t index) {
        return Reply(static_cast<std::uint16_t>(sequence + 1), kAck) +
               Reply(static_cast<std::uint16_t>(sequence + 2), Text(Hex(index, '\0'), false)) +
               Reply(static_cast<std::uint16_t>(sequence + 3), {});
    }
    Bytes ChangeError(std::uint16_t sequence, const std::string& error) {
        return Reply(static_cast<std::uint16_t>(sequence + 1), kAck) +
               ErrorReply(static_cast<std::uint16_t>(sequence + 2), error);
    }

    std::string Name(int index) {
        const engine::Rule* rule = engine::Rules().Get(index);
        return rule == nullptr ? "none" : std::string(rule->info.name.data(), strnlen(rule->info.name.data(), 30));
    }
};

TEST_F(RuleRequestsTest, GetRulesSendsEveryRuleByteForByteAndTheConsoleReadsThemBack) {
    const std::vector<FixtureRule> fixture = FixtureRules();
    for (const FixtureRule& rule : fixture) Store(rule);

    Bytes expected = Text("6:", false);
    for (const FixtureRule& rule : fixture) {
        expected = expected + Block(rule.info) + Text(rule.message) + Text(rule.text) + Members(rule.members);
    }
    const Bytes reply = Exchange(kGetRules, {}, 0x0400);
    EXPECT_EQ(reply, Reply(0x0401, expected) + Reply(0x0402, {}));

    std::vector<ReadRule> read;
    ASSERT_EQ(ReadRuleList(ReplyFrames(reply, 0x0401), &read), 0);
    ASSERT_EQ(read.size(), fixture.size());
    for (std::size_t i = 0; i < fixture.size(); ++i) {
        EXPECT_EQ(read[i].info, InfoBytes(fixture[i].info)) << i;
        EXPECT_EQ(read[i].message, fixture[i].message) << i;
        EXPECT_EQ(read[i].text, fixture[i].text) << i;
        EXPECT_EQ(read[i].members, fixture[i].members) << i;
    }

    engine::ResetRules();
    EXPECT_EQ(Exchange(kGetRules, {}, 7), Reply(8, Text("0:", false)) + Reply(9, {}));
}

TEST_F(RuleRequestsTest, GetRulesStartsAFrameWhereTheNextItemMightNotFit) {
    // 224 members of nine bytes: after "1:", the block, two lone NULs and "E0:" (147 bytes),
    // 208 fill the frame to 2019 bytes; with 7 left the 209th starts the next frame.
    std::vector<std::uint32_t> members;
    for (std::uint32_t m = 1; m <= 224; ++m) members.push_back(0x7FFE0000 + m);
    const Info info{0, 0, {}, 0, 0, {}, "Many members"};
    Store({info, "", "", members});

    const std::vector<Bytes> frames = ReplyFrames(Exchange(kGetRules), 2);
    ASSERT_EQ(frames.size(), 2u);
    Bytes first = Text("1:", false) + Block(info) + Text("") + Text("") + Text("E0:", false);
    for (std::size_t i = 0; i < 208; ++i) first = first + Text(Hex(members[i], ','), false);
    Bytes second;
    for (std::size_t i = 208; i < members.size(); ++i) second = second + Text(Hex(members[i], ','), false);
    EXPECT_EQ(frames[0].size(), 2019u);
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(frames[1], second);
}

TEST_F(RuleRequestsTest, AMessageLongerThanAFrameHasOneOfItsOwnCutToFitWithItsNul) {
    const std::string message(3000, 'm');
    const Info info{0, 0, {}, 0, 0, {}, "Long message"};
    Store({info, message, "", {}});
    const std::vector<Bytes> frames = ReplyFrames(Exchange(kGetRules), 2);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Text("1:", false) + Block(info));
    EXPECT_EQ(frames[1], Text(message.substr(0, 2025)));
    EXPECT_EQ(frames[2], Text("") + Text("0:", false));
    std::vector<ReadRule> read;
    EXPECT_EQ(ReadRuleList(frames, &read), 0);
}

TEST_F(RuleRequestsTest, AddRuleStoresAWebAddressInCapitalsAsTheRedirectScript) {
    const Info info{0, 0, {}, 0, 0, {}, "Redirected"};
    EXPECT_EQ(Exchange(kAddRule, RuleData(0, info, "HTTP://example.org/x", "", {0x7FFF0001, 0x00010002}), 20),
              ChangeReply(20, 0));
    const Info plain{0, 0, {}, 0, 0, {}, "Plain"};
    EXPECT_EQ(Exchange(kAddRule, RuleData(9, plain, "http:/ not an address", "", {}), 30), ChangeReply(30, 1));

    const engine::Rule* rule = engine::Rules().Get(0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->message, kScript);
    EXPECT_EQ(rule->members, (std::vector<std::uint32_t>{0x7FFF0001, 0x00010002}));
    EXPECT_TRUE(rule->enabled);
    const auto stored = rule->info.ToBytes();
    EXPECT_EQ(Bytes(stored.begin(), stored.end()), InfoBytes(info));
    EXPECT_EQ(engine::Rules().Get(1)->message, "http:/ not an address");
    // Stored in the settings file as well.
    EXPECT_NE(machine_root_.Settings().GetString("RuleMessage", "0").find("window.location.replace"), std::string::npos);
}

TEST_F(RuleRequestsTest, AnAddRuleOverSeveralFramesTakesAFrameSentAgainAfterANoack) {
    EnsureServer();
    const Info info{0, 0, {}, 0, 4, {}, "Keyword"};
    const Bytes data = RuleData(0, info, "", "poker", {0x00010002, 0x00020003});
    Client client(port_);
    client.Send(Request(1, kAddRule, Bytes(data.begin(), data.begin() + 4)));  // the index alone
    EXPECT_EQ(client.Read(22), Reply(2, kAck));
    const Bytes rest(data.begin() + 4, data.end());
    client.Send(Request(3, kSetRule, rest));  // a wrong code
    EXPECT_EQ(client.Read(23), Reply(4, Text("NOACK", false)));
    client.Send(Request(5, kAddRule, rest));
    EXPECT_EQ(client.ReadToEnd(), Reply(6, kAck) + Reply(7, Text("0")) + Reply(8, {}));
    client.SendDone();
    ASSERT_EQ(engine::Rules().Count(), 1);
    EXPECT_EQ(engine::Rules().Get(0)->text, "poker");
    EXPECT_EQ(engine::Rules().Get(0)->members, (std::vector<std::uint32_t>{0x00010002, 0x00020003}));
}

TEST_F(RuleRequestsTest, MalformedRulesGetError1AndStoreNothing) {
    const Info type3{0, 0, {}, 0, 3, {7, 0, 0, 0}, "Category"};
    const Info type2{0, 0, {}, 0, 2, {}, "Site"};
    const Bytes good = RuleData(0, type2, "", "site", {});
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"type 3 with a rule text", RuleData(0, type3, "", "text", {})},
        {"type 2 without one", RuleData(0, type2, "", "", {})},
        {"three bytes of index", Bytes{0, 0, 0}},
        {"a block of 139 bytes", U32Be(0) + Bytes(139, 0)},
        {"a message without its NUL", U32Be(0) + Block(type2) + Text("no end", false)},
        {"a member count without its end", U32Be(0) + Block(type2) + Text("") + Text("site") + Text("2", false)},
        {"a member without its end", U32Be(0) + Block(type2) + Text("") + Text("site") + Text("2:1:5", false)},
    };
    std::uint16_t sequence = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(kAddRule, c.data, sequence), ChangeError(sequence, "1")) << c.what;
        sequence = static_cast<std::uint16_t>(sequence + 10);
    }
    EXPECT_EQ(engine::Rules().Count(), 0);
    EXPECT_EQ(machine_root_.Settings().GetString("RuleInfo", "0"), "");
    EXPECT_EQ(Exchange(kAddRule, good, 100), ChangeReply(100, 0));
}

TEST_F(RuleRequestsTest, ATextTheSettingsFileCannotKeepIsError4AndNothingIsStored) {
    const Info info{0, 0, {}, 0, 4, {}, "Keyword"};
    EXPECT_EQ(Exchange(kAddRule, RuleData(0, info, "Two\nlines", "poker", {}), 1), ChangeError(1, "4"));
    EXPECT_EQ(Exchange(kAddRule, RuleData(0, info, "", "po\rker", {}), 10), ChangeError(10, "4"));
    EXPECT_EQ(engine::Rules().Count(), 0);
    EXPECT_EQ(machine_root_.Settings().GetString("RuleInfo", "0"), "");
}

TEST_F(RuleRequestsTest, DeletingAMissingRuleOrAddingAThirtyFirstIsError4) {
    const Info info{0, 0, {}, 0, 0, {}, "Rule"};
    EXPECT_EQ(Exchange(kDeleteRule, U32Be(0), 1), ChangeError(1, "4"));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(Exchange(kAddRule, RuleData(0, info, "", "", {}), 10), ChangeReply(10, static_cast<std::uint32_t>(i)));
    }
    EXPECT_EQ(Exchange(kAddRule, RuleData(0, info, "", "", {}), 50), ChangeError(50, "4"));
    EXPECT_EQ(engine::Rules().Count(), 30);
    EXPECT_EQ(Exchange(kDeleteRule, U32Be(30), 60), ChangeError(60, "4"));
    EXPECT_EQ(Exchange(kDeleteRule, U32Be(29), 70), ChangeReply(70, 0));
    EXPECT_EQ(engine::Rules().Count(), 29);
}

TEST_F(RuleRequestsTest, SetRuleThatTurnsABlockRuleIntoAnAllowRuleRepliesItsNewIndexWithItsMembers) {
    const Info allow{1, 0, {}, 0, 0, {}, "Allowed"};
    const Info first{0, 0, {}, 0, 0, {}, "First block"};
    const Info second{0, 0, {}, 0, 0, {}, "Second block"};
    Store({allow, "", "", {0x00000001}});
    Store({first, "", "", {0x00000002}});
    Store({second, "", "", {0x00000003}});

    Info turned = second;
    turned.allow = 1;
    EXPECT_EQ(Exchange(kSetRule, RuleData(2, turned, "Now allowed", "", {0x00000009, 0x7FFF0003}), 40),
              ChangeReply(40, 1));
    EXPECT_EQ(Name(0), "Allowed");
    EXPECT_EQ(Name(1), "Second block");
    EXPECT_EQ(Name(2), "First block");
    EXPECT_EQ(engine::Rules().Get(1)->members, (std::vector<std::uint32_t>{0x7FFF0003, 0x00000009}));
    EXPECT_EQ(engine::Rules().Get(1)->message, "Now allowed");
    EXPECT_EQ(engine::Rules().Get(2)->members, std::vector<std::uint32_t>{0x00000002});

    // In place when the allow flag stays.
    Info renamed = first;
    renamed.name = "First, renamed";
    EXPECT_EQ(Exchange(kSetRule, RuleData(2, renamed, "", "", {}), 50), ChangeReply(50, 2));
    EXPECT_EQ(Name(2), "First, renamed");
    EXPECT_TRUE(engine::Rules().Get(2)->members.empty());
    EXPECT_EQ(Exchange(kSetRule, RuleData(3, renamed, "", "", {}), 60), ChangeError(60, "4"));
}

// A console that sent GetRules and stops reading while the reply is far larger than what the
// sockets can hold: rules are still evaluated to completion meanwhile.
TEST_F(RuleRequestsTest, AConsoleThatStopsReadingGetRulesDoesNotHoldUpRuleEvaluation) {
    // What the server's sending side may hold at most, and a reply well beyond it.
    std::size_t send_max = 4 << 20;
    if (std::ifstream wmem("/proc/sys/net/ipv4/tcp_wmem"); wmem) {
        std::size_t low = 0, initial = 0;
        wmem >> low >> initial >> send_max;
    }
    const std::size_t member_count = (2 * send_max + (1 << 20)) / 9;
    std::vector<std::uint32_t> members;
    for (std::size_t i = 0; i < member_count; ++i) members.push_back(0x10000000u + static_cast<std::uint32_t>(i));
    // The member section is not written: a settings file that cannot be written leaves the list
    // in force all the same.
    engine::RuleCallsSeam().SettingsFile = [this] { return machine_root_.ProgramDir() + "/missing/vtldata.ini"; };
    engine::RuleCallsSeam().FindUserGroup = [](std::uint32_t) { return 0u; };
    engine::RuleCallsSeam().GetIDAddress = [](std::uint32_t) { return 0u; };
    Store({{0, 0, {}, 0, 0, {}, "Everyone"}, "", "", members});

    EnsureServer();
    platform::net::TcpSocket socket;
    ASSERT_EQ(platform::net::TcpSocket::Open(&socket), 0);
    const int small = 4096;
    ASSERT_EQ(setsockopt(socket.Number(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    ASSERT_EQ(socket.Connect(platform::net::LoopbackAddress(), port_, 20000), 0);
    ASSERT_EQ(socket.Send(Request(1, kGetRules)), 0);
    std::uint8_t header[18];
    std::size_t got = 0;
    ASSERT_EQ(socket.Receive(header, 20000, &got), 0);  // the reply has begun
    ASSERT_GT(got, 0u);

    std::atomic<bool> evaluated{false};
    std::thread evaluator([&] {
        std::uint32_t rule = 0;
        EXPECT_EQ(engine::EvaluateRules(0x00000001, 0x80000001, 4, 80, 0, 1, &rule), engine::kRuleBlocked);
        evaluated = true;
    });
    EXPECT_TRUE(WaitFor([&] { return evaluated.load(); }));
    EXPECT_EQ(engine::ConsoleConnectionCount(), 1);

    // Now the console reads on, and the whole reply arrives.
    Bytes reply(header, header + got);
    std::vector<std::uint8_t> chunk(1 << 16);
    for (;;) {
        std::size_t n = 0;
        if (socket.Receive(chunk, 20000, &n) != 0 || n == 0) break;
        reply.insert(reply.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    evaluator.join();
    EXPECT_GT(reply.size(), send_max + 65536);
    std::vector<ReadRule> read;
    ASSERT_EQ(ReadRuleList(ReplyFrames(reply, 2), &read), 0);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].members.size(), member_count);
    socket.Send(Text("DONE", false));
}

}  // namespace
}  // namespace engine_test
