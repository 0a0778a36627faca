// The engine's own request handlers behind the server's change check: without the write session
// every changing request is refused before its handler runs, so nothing reaches vtldata.ini or
// the rule table, while the reading requests and ApplyRules are served; under the session the
// changes are made.

#include <fstream>
#include <iterator>
#include <string>

#include "engine/rules/rule_table.h"
#include "engine/services/console_server.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ChangeAccessTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The server's own change check, which refuses every change while no session is open.
        engine::ConsoleRequestSeam().ClaimChange = engine::DefaultConsoleRequestCalls().ClaimChange;
        machine_root_.WriteSettings("[Alert]\r\n1=\r\n[Alert1]\r\nName=Disk\r\n");
    }
};

// A rule of type 0 without texts or members, whole in one frame.
Bytes PlainRule(std::uint32_t index) { return U32Be(index) + Bytes(140, 0) + Bytes{0, 0} + Text("0:", false); }

TEST_F(ChangeAccessTest, WithoutTheWriteSessionEveryChangeIsRefusedAndNothingIsStored) {
    const std::string settings_before = FileText(machine_root_.SettingsFile());
    struct Case {
        std::uint16_t code;
        Bytes data;
    };
    Bytes alert(132, 0);
    alert[0] = 1;
    const Case cases[] = {
        {3, PlainRule(0)},                                       // AddRule
        {4, PlainRule(0)},                                       // SetRule
        {5, U32Be(0)},                                           // DeleteRule
        {10, Bytes(124, 0) + Text("1 0:0:0 0 0 1 0 0 1:0:0")},  // SaveSchedule
        {11, U32Be(1)},                                          // DeleteSchedule
        {13, Text("1:5=2;", false)},                             // SetCategoryRatings
        {15, Text("1:0=", false) + Text("Office") + Text("0:0:", false)},  // SetUserGroups
        {18, Text("80000001,2,", false) + Text("renamed")},      // SetNodeInfo
        {21, alert},                                             // SaveAlert
        {23, U32Le(1000) + U32Le(60) + U32Le(40)},               // SetBandwidth
    };
    // A refused change still holds the change lock until its connection has closed: the next
    // one waits for that, or it would be refused as busy instead.
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(c.code, c.data), ErrorReply(2, "15")) << "request " << c.code;
        ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
    }
    EXPECT_EQ(FileText(machine_root_.SettingsFile()), settings_before);
    EXPECT_EQ(engine::Rules().rules().size(), 0u);
    EXPECT_EQ(rule_mask_updates_, 0);
}

TEST_F(ChangeAccessTest, TheReadingRequestsAndApplyRulesNeedNoSession) {
    EXPECT_EQ(Exchange(2), Reply(2, Text("0:", false)) + Reply(3, {}));                    // GetRules
    EXPECT_EQ(Exchange(8), Reply(2, U32Be(0)) + Reply(3, {}));                            // GetScheduleCount
    EXPECT_EQ(Exchange(19), Reply(2, U32Le(1)) + Reply(3, {}));                           // GetAlertCount
    EXPECT_EQ(Exchange(22), Reply(2, U32Le(1) + U32Le(1543000) + U32Le(50) + U32Le(30)) +  // GetBandwidth
                                Reply(3, {}));
    EXPECT_EQ(Exchange(24), Reply(2, Text("ACK")) + Reply(3, Text("0")) + Reply(4, {}));  // ApplyRules
    EXPECT_TRUE(engine::RulesChanged());
}

TEST_F(ChangeAccessTest, UnderTheWriteSessionRulesAreAddedAndDeleted) {
    constexpr std::uint16_t kOpenSession = 16;
    constexpr std::uint16_t kCloseSession = 17;
    EnsureServer();
    Client session(port_);
    session.Send(Request(40, kOpenSession));
    EXPECT_EQ(session.Read(2 * 18 + 4), Reply(41, U32Le(1)) + Reply(42, {}));

    // A change holds the change lock until its connection has closed.
    const auto only_the_session = [] { return engine::ConsoleConnectionCount() == 1; };
    EXPECT_EQ(Exchange(3, PlainRule(0)), Reply(2, Text("ACK")) + Reply(3, Text("0")) + Reply(4, {}));
    ASSERT_TRUE(WaitFor(only_the_session));
    EXPECT_EQ(Exchange(3, PlainRule(0)), Reply(2, Text("ACK")) + Reply(3, Text("1")) + Reply(4, {}));
    ASSERT_TRUE(WaitFor(only_the_session));
    EXPECT_EQ(Exchange(5, U32Be(0)), Reply(2, Text("ACK")) + Reply(3, Text("0")) + Reply(4, {}));
    ASSERT_TRUE(WaitFor(only_the_session));
    EXPECT_EQ(engine::Rules().Count(), 1);

    session.Send(Request(41, kCloseSession));
    EXPECT_EQ(session.ReadToEnd(), Reply(42, U32Le(1)) + Reply(43, {}));
    session.SendDone();
    ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
    EXPECT_EQ(Exchange(5, U32Be(0)), ErrorReply(2, "15"));
    EXPECT_EQ(engine::Rules().Count(), 1);
}

}  // namespace
}  // namespace engine_test
