// How the login and the session read their reply frames, from the replies the server gives.

#include <gtest/gtest.h>

#include <string>

#include "console/login_socket.h"
#include "console/server_session.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

std::string WithNul(const char* text) { return std::string(text) + '\0'; }

struct LoginCase {
    std::string reply;
    bool no_data;  // the end of the connection, or an empty frame
    int result;
    std::optional<std::uint32_t> group;
};

TEST(LoginReply, results_and_groups) {
    const LoginCase cases[] = {
        {"", true, 11, {}},
        {WithNul("Error:11"), false, 17, {}},
        {WithNul("Error:14"), false, 20, {}},
        {"Error:a", false, 10, {}},
        {WithNul("Error:0"), false, 4, {}},  // no error number: "unknown error in server"
        {"Error:", false, 4, {}},            // shorter than 7 bytes
        {"Error", false, 4, {}},
        {WithNul("Error:x"), false, 4, {}},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), false, 0, 0xFFFFFFFFu},
        {Bytes({0x02, 0x00, 0xFF, 0x7F}), false, 0, 0x7FFF0002u},
        {Bytes({0, 0, 0, 0}), false, 0, 0u},
        {Bytes({1, 0, 0}), false, 12, {}},
        {Bytes({1, 0, 0, 0, 0}), false, 12, {}},
        {WithNul("ACK"), false, 0, 0x004B4341u},  // any 4 bytes are a group
    };
    for (const LoginCase& c : cases) {
        const console::LoginReply r =
            console::ReadLoginReply(c.no_data ? nullptr : c.reply.data(), static_cast<unsigned>(c.reply.size()));
        EXPECT_EQ(r.result, c.result) << c.reply;
        EXPECT_EQ(r.group, c.group) << c.reply;
    }
}

TEST(LoginReply, group_sets_login_group_and_first_session_state) {
    struct GroupCase {
        std::uint32_t group;
        std::uint32_t login_group;
        int state;
    };
    for (const GroupCase& c : {GroupCase{0xFFFFFFFF, 0, 2}, GroupCase{0x7FFF0001, 0x7FFF0001, 3}, GroupCase{0, 0, 3}}) {
        console::ResetConsoleState();
        console::ResetServerSession();
        console::TakeLoginGroup(c.group);
        EXPECT_EQ(console::TheConsoleState().LoginGroup, c.login_group) << c.group;
        EXPECT_EQ(console::ServerSession().GetState(), c.state) << c.group;
    }
    // The session state is the first login's: a later group login changes only the group.
    console::TakeLoginGroup(0x7FFF0005);
    EXPECT_EQ(console::ServerSession().GetState(), 3);
    console::ResetServerSession();
    console::TakeLoginGroup(0xFFFFFFFF);
    console::TakeLoginGroup(0x7FFF0005);
    EXPECT_EQ(console::ServerSession().GetState(), 2);
    EXPECT_EQ(console::TheConsoleState().LoginGroup, 0x7FFF0005u);
    console::ResetConsoleState();
    console::ResetServerSession();
}

TEST(SessionReply, results_and_whether_the_connection_stays) {
    struct SessionCase {
        std::string reply;
        bool no_data;
        std::optional<int> result;
        bool keep;
    };
    const SessionCase cases[] = {
        {"", true, std::nullopt, true},  // the session's connection outlives its replies
        {Bytes({1, 0, 0, 0}), false, 0, true},
        {Bytes({0, 0, 0, 0}), false, 12, false},
        {Bytes({1, 0, 0, 0, 0}), false, 12, false},
        {WithNul("ACK"), false, 12, false},
        {WithNul("Error:14"), false, 20, false},
        {WithNul("Error:1"), false, 1, false},
        {WithNul("Error"), false, 12, false},
        {WithNul("Error:"), false, 12, false},
        {"Error:14", false, 12, false},  // no end of its number within the frame
        {WithNul("Errors:14"), false, 12, false},
        // A number that reads as negative still ends the open, with a result the box can name.
        {WithNul("Error:FFFFFFFF"), false, -1, false},
    };
    for (const SessionCase& c : cases) {
        const console::SessionReply r =
            console::ReadSessionReply(c.no_data ? nullptr : c.reply.data(), static_cast<unsigned>(c.reply.size()));
        EXPECT_EQ(r.result, c.result) << c.reply;
        EXPECT_EQ(r.keep, c.keep) << c.reply;
    }
}

}  // namespace
