// GetUserGroups and SetUserGroups over loopback, on user groups in the settings file: the stream
// byte for byte at each of its frame thresholds, and groups created, renamed, refilled and deleted
// over acknowledged frames, with the rule masks rebuilt after every request.

#include <cstdio>
#include <string>
#include <vector>

#include "common/user_groups/user_groups.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetUserGroups = 14;
constexpr std::uint16_t kSetUserGroups = 15;

struct Group {
    std::uint32_t id;
    std::string name;
    int has_range;
    std::vector<std::uint32_t> members;
};

// The groups as the settings file writes them: 200 members to a key, each "%x,".
std::string GroupSettings(const std::vector<Group>& groups) {
    std::string list = "[UserGroups]\r\n";
    std::string sections;
    char text[16];
    for (const Group& g : groups) {
        std::snprintf(text, sizeof text, "%x", g.id);
        list += std::string(text) + "=\r\n";
        sections += "[UserGroup" + std::string(text) + "]\r\nName=" + g.name + "\r\nHasIPRange=" +
                    std::to_string(g.has_range) + "\r\nnUsers=" + std::to_string(g.members.size()) + "\r\n";
        for (std::size_t k = 0; k * 200 < g.members.size(); ++k) {
            sections += k == 0 ? "Users=" : "Users" + std::to_string(k) + "=";
            for (std::size_t i = k * 200; i < std::min(g.members.size(), k * 200 + 200); ++i) {
                std::snprintf(text, sizeof text, "%x,", g.members[i]);
                sections += text;
            }
            sections += "\r\n";
        }
    }
    return list + sections;
}

// The stream's items one after another, as the reply must carry them.
Bytes GroupStream(const std::vector<Group>& groups) {
    Bytes bytes = Text(Hex(static_cast<std::uint32_t>(groups.size()), ':'), false);
    for (const Group& g : groups) {
        bytes = bytes + Text(Hex(g.id, '='), false) + Text(g.name) +
                Text(Hex(static_cast<std::uint32_t>(g.has_range), ':'), false) +
                Text(Hex(static_cast<std::uint32_t>(g.members.size()), ':'), false);
        for (const std::uint32_t m : g.members) bytes = bytes + Text(Hex(m, '='), false);
    }
    return bytes;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::size_t count) {
    std::vector<std::uint32_t> members;
    for (std::size_t i = 0; i < count; ++i) members.push_back(first + static_cast<std::uint32_t>(i));
    return members;
}

using GroupRequestsTest = RequestsTest;

TEST_F(GroupRequestsTest, GetUserGroupsBreaksItsFramesAtEachThresholdByteForByte) {
    // Group 1's member count and group 2's name move the first frame's end onto each threshold;
    // the second frame then ends before a member with fewer than 10 bytes left.
    struct Case {
        const char* what;
        std::size_t sales_members;
        std::string office_name;
        std::size_t first_size;  // 2026 less what was left
        std::string first_ends_with;
    };
    const Case cases[] = {
        {"61 bytes left after the id", 482, "O", 1965, "7FFF0002="},
        {"9 left after the name", 479, std::string(63, 'O'), 2017, std::string(63, 'O') + '\0'},
        {"9 left after HasIPRange", 479, std::string(61, 'O'), 2017, std::string(1, '\0') + "0:"},
        {"9 left before a member", 478, std::string(61, 'O'), 2017, "1AE:"},
    };
    std::uint16_t sequence = 1;
    for (const Case& c : cases) {
        const std::vector<Group> groups = {
            {0x7FFF0001, "Sales team", 0, Range(0x100, c.sales_members)},
            {0x7FFF0002, c.office_name, 0, Range(0x1000, 430)},
            {0x7FFFFFFF, "Filtered", 1, {0x0A010001, 0x0A0100FF}},
        };
        machine_root_.WriteSettings(GroupSettings(groups));
        const std::vector<Bytes> frames =
            ReplyFrames(Exchange(kGetUserGroups, {}, sequence), static_cast<std::uint16_t>(sequence + 1));
        ASSERT_EQ(frames.size(), 3u) << c.what;
        EXPECT_EQ(Joined(frames), GroupStream(groups)) << c.what;
        EXPECT_EQ(frames[0].size(), c.first_size) << c.what;
        const std::string first(frames[0].begin(), frames[0].end());
        EXPECT_TRUE(first.ends_with(c.first_ends_with)) << c.what;
        EXPECT_LT(console::kReplyDataLimit - frames[1].size(), 10u) << c.what;
        EXPECT_EQ(frames[1].back(), '=') << c.what;
        sequence = static_cast<std::uint16_t>(sequence + 10);
    }
}

TEST_F(GroupRequestsTest, NoGroupsAtAll) {
    EXPECT_EQ(Exchange(kGetUserGroups), Reply(2, Text("0:", false)) + Reply(3, {}));
}

class SetUserGroupsTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        machine_root_.WriteSettings(GroupSettings({
            {0x7FFF0001, "Sales team", 0, {1, 3}},
            {0x7FFF0002, "Office", 0, {2}},
        }));
    }

    static std::string Name(std::uint32_t id) {
        char name[64] = {};
        user_groups::GetUserGroupName(id, name, sizeof name);
        return name;
    }
};

TEST_F(SetUserGroupsTest, ANewGroupIsStoredUnderTheIdTheStoreGivesAndANegativeCountDeletes) {
    // Two frames in one write, each acknowledged: a new group, then the deletion of Office.
    const Bytes frames = Request(1, kSetUserGroups, Text("2:0:", false) + Text("Lab")) +
                         Request(3, kSetUserGroups, Text("0:2:5:6:7FFF0002:", false) + Text("Office") +
                                                       Text("0:FFFFFFFF:", false));
    EXPECT_EQ(ExchangeFrames(frames),
              Reply(2, Text("ACK")) + Reply(4, Text("ACK")) + Reply(5, U32Le(1)) + Reply(6, {}));
    EXPECT_EQ(user_groups::ReadUserGroupIds(), (std::vector<std::uint32_t>{0x7FFF0001, 0x7FFF0003}));
    EXPECT_EQ(Name(0x7FFF0003), "Lab");
    EXPECT_EQ(user_groups::ReadUserGroupMembers(0x7FFF0003), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(user_groups::UserGroupHasIPRange(0x7FFF0003), 0);
    EXPECT_EQ(rule_mask_updates_, 1);
}

TEST_F(SetUserGroupsTest, AGroupIsRenamedAndRefilledAndAMachineStaysInItsFirstGroupOnly) {
    const Bytes data = Text("1:7FFF0002:", false) + Text("Back office") + Text("0:3:2:3:4:", false);
    EXPECT_EQ(Exchange(kSetUserGroups, data, 1), Reply(2, Text("ACK")) + Reply(3, U32Le(1)) + Reply(4, {}));
    EXPECT_EQ(Name(0x7FFF0002), "Back office");
    // Machine 3 belongs to Sales team, the group with the smaller id.
    EXPECT_EQ(user_groups::ReadUserGroupMembers(0x7FFF0002), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(user_groups::ReadUserGroupMembers(0x7FFF0001), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(SetUserGroupsTest, ANameWithALineFeedIsRefusedAndTheReplyIs0) {
    const std::string before = test_support::ReadFile(machine_root_.SettingsFile());
    const Bytes data = Text("1:0:", false) + Text("Bad\nname") + Text("0:1:7:", false);
    EXPECT_EQ(Exchange(kSetUserGroups, data, 1), Reply(2, Text("ACK")) + Reply(3, U32Le(0)) + Reply(4, {}));
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), before);
    EXPECT_EQ(user_groups::ReadUserGroupIds(), (std::vector<std::uint32_t>{0x7FFF0001, 0x7FFF0002}));
    EXPECT_EQ(rule_mask_updates_, 1);
}

TEST_F(SetUserGroupsTest, MalformedGroupsEndTheRequestWithError1AfterTheGroupsBefore) {
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"a name of 64 characters", Text("1:0:", false) + Text(std::string(64, 'n')) + Text("0:0:", false)},
        {"a name without its NUL", Text("1:0:Name", false)},
        {"a count without its end", Text("1", false)},
    };
    std::uint16_t sequence = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(kSetUserGroups, c.data, sequence),
                  Reply(static_cast<std::uint16_t>(sequence + 1), Text("ACK")) +
                      ErrorReply(static_cast<std::uint16_t>(sequence + 2), "1"))
            << c.what;
        sequence = static_cast<std::uint16_t>(sequence + 10);
    }
    EXPECT_EQ(rule_mask_updates_, 3);

    // The group read before the malformed one stays stored.
    const Bytes data = Text("2:7FFF0001:", false) + Text("Sales") + Text("0:0:0:", false) + Text("Cut", false);
    EXPECT_EQ(Exchange(kSetUserGroups, data, 50), Reply(51, Text("ACK")) + ErrorReply(52, "1"));
    EXPECT_EQ(Name(0x7FFF0001), "Sales");
    EXPECT_TRUE(user_groups::ReadUserGroupMembers(0x7FFF0001).empty());
    EXPECT_EQ(user_groups::ReadUserGroupIds(), (std::vector<std::uint32_t>{0x7FFF0001, 0x7FFF0002}));
}

}  // namespace
}  // namespace engine_test
