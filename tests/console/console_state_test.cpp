// The start-up values the console reads: its server from vtl.cfg and the installation's
// components from the Setup key; and the session's answers when no session can be had.

#include "console/console_state.h"

#include <gtest/gtest.h>

#include <string>

#include "console/server_session.h"
#include "tests/support/machine_root.h"

namespace {

class ConsoleStateTest : public test_support::MachineRootTest {
protected:
    std::string Settings(const std::string& text) {
        return machine_root_.WriteProgramFile("vtl.cfg", text);
    }
};

TEST_F(ConsoleStateTest, server_address_is_the_setting_kept_whole_or_the_local_address) {
    const std::string long_name = "monitor-room-2.branch-office.example.com";
    ASSERT_EQ(long_name.size(), 40u);
    struct Case {
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"[Preferences]\r\nVTLServer=" + long_name + "\r\n", long_name},
        {"[Preferences]\r\nVTLServer=10.1.2.3\r\n", "10.1.2.3"},
        {"[Preferences]\r\nVTLServer=\r\n", "127.0.0.1"},
        {"[Preferences]\r\nRunService=1\r\n", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::ReadServerAddress(Settings(c.file)), c.expected) << c.file;
    }
    EXPECT_EQ(console::ReadServerAddress(machine_root_.ProgramDir() + "/missing.cfg"), "127.0.0.1");
}

TEST_F(ConsoleStateTest, components_is_a_decimal_text_or_0) {
    EXPECT_EQ(console::ReadComponents(), 0u);
    machine_root_.SetSetupString("Components", "4");
    EXPECT_EQ(console::ReadComponents(), 4u);
    machine_root_.SetSetupString("Components", "12");
    EXPECT_EQ(console::ReadComponents(), 12u);
}

TEST(ServerSessionWithoutConnection, open_needs_full_access_and_close_an_open_session) {
    console::ResetServerSession();
    console::CServerSession& session = console::ServerSession();
    EXPECT_FALSE(session.Close());
    EXPECT_FALSE(session.Open(nullptr));  // not logged in
    EXPECT_EQ(session.GetState(), console::kSessionNone);
    session.TakeLogin(console::kSessionRestricted);
    EXPECT_FALSE(session.Open(nullptr));
    EXPECT_FALSE(session.Close());
    EXPECT_EQ(session.GetState(), console::kSessionRestricted);
    console::ResetServerSession();
    console::ServerSession().TakeLogin(console::kSessionFullAccess);
    EXPECT_FALSE(console::ServerSession().Close());  // Close without Open
    EXPECT_EQ(console::ServerSession().GetState(), console::kSessionFullAccess);
    console::ResetServerSession();
}

}  // namespace
