#include "engine/identity/endpoint_id.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct MakeIdCase {
    EndpointID before;
    uint32_t value;
    IdPart part;
    EndpointID after;
};

TEST(EndpointIdTest, MakeIdSetsOnePartAndKeepsTheOther) {
    const MakeIdCase cases[] = {
        // A remote site discards everything else.
        {0x00050003, 7, IdPart::kRemote, 0x80000007},
        {0, 0x7FFFFFFF, IdPart::kRemote, 0xFFFFFFFF},
        // A machine keeps the user, a user keeps the machine; bit 31 ends clear.
        {0x00050003, 9, IdPart::kMachine, 0x00050009},
        {0x80000003, 9, IdPart::kMachine, 0x00000009},
        {0x00050003, 2, IdPart::kUser, 0x00020003},
        {0x00000003, 0x7FFE, IdPart::kUser, 0x7FFE0003},
        {0x00050003, 0, IdPart::kUser, 0x00000003},
    };
    for (const MakeIdCase& c : cases) {
        EndpointID id = c.before;
        MakeID(id, c.value, c.part);
        EXPECT_EQ(id, c.after) << std::hex << c.before << " part " << static_cast<int>(c.part);
    }
}

TEST(EndpointIdTest, KindsOfIds) {
    EXPECT_TRUE(IsRemoteID(0x80000001));
    EXPECT_TRUE(IsGroupID(0x7FFF0001));
    EXPECT_TRUE(IsGroupID(kNodeFilterGroup));
    EXPECT_FALSE(IsGroupID(0x7FFE0001));
    EXPECT_TRUE(IsLocalID(0x7FFE0001));
    EXPECT_FALSE(IsLocalID(kNoNode));
    EXPECT_FALSE(IsLocalID(kNoNodeAll));
    EXPECT_EQ(MachineNumber(0x00050003), 3u);
    EXPECT_EQ(UserNumber(0x00050003), 5u);
    EXPECT_EQ(MachineNumber(0x7FFF0001), 0u) << "a group names no machine";
    EXPECT_EQ(RemoteNumber(0x80000009), 9u);
}

TEST(EndpointIdTest, MachineIdLeavesOutANumberThatIsNoUser) {
    EXPECT_EQ(MachineID(3, 5), 0x00050003u);
    EXPECT_EQ(MachineID(3, 0x7FFF), 0x00000003u);
    EXPECT_EQ(UserOnlyID(4), 0x00040000u);
}

TEST(EndpointIdTest, SameMachine) {
    struct Case {
        EndpointID a, b;
        bool same;
    };
    const Case cases[] = {
        {0x80000005, 0x00000005, false},  // a remote site and a machine
        {0x80000005, 0x80000005, true},
        {0x80000005, 0x80000006, false},
        {0x00010005, 0x00020005, true},  // machine 5 with two users
        {0x00010005, 0x00010006, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameMachine(c.a, c.b), c.same) << std::hex << c.a << " " << c.b;
}

}  // namespace
}  // namespace engine
