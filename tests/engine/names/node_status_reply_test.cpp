// NetBIOS node-status replies: which names are taken, from whom, and how a pending query of the
// engine's own is answered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/names/name_messages.h"
#include "engine/names/name_parsers.h"
#include "engine/names/node_status_pending.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

using test_names::Local;
using test_names::RecordingNameStore;

struct Entry {
    std::string name;
    uint8_t suffix;
    uint8_t flags;
};

constexpr uint8_t kUnique = 0x04;  // registered, unique
constexpr uint8_t kGroup = 0x84;

// A node-status response as a station sends it: header, the wildcard name, the NBSTAT record,
// the name table, then the statistics starting with the unit ID.
std::vector<uint8_t> Reply(const std::vector<Entry>& entries, uint8_t flags2 = 0x84,
                           uint8_t flags3 = 0x00, uint32_t ttl = 0) {
    std::vector<uint8_t> m = {0x00, 0x07, flags2, flags3, 0, 0, 0, 1, 0, 0, 0, 0};
    m.push_back(0x20);
    m.push_back('C');
    m.push_back('K');
    for (int i = 0; i < 30; ++i) m.push_back('A');
    m.push_back(0);
    const size_t rdlength = 1 + entries.size() * 18 + 46;
    const uint8_t fixed[] = {0x00, 0x21, 0x00, 0x01,
                             uint8_t(ttl >> 24), uint8_t(ttl >> 16), uint8_t(ttl >> 8), uint8_t(ttl),
                             uint8_t(rdlength >> 8), uint8_t(rdlength),
                             uint8_t(entries.size())};
    m.insert(m.end(), std::begin(fixed), std::end(fixed));
    for (const Entry& e : entries) {
        std::string padded = e.name;
        padded.resize(15, ' ');
        m.insert(m.end(), padded.begin(), padded.end());
        m.push_back(e.suffix);
        m.push_back(e.flags);
        m.push_back(0x00);
    }
    const uint8_t unit[] = {0x00, 0x0c, 0x29, 0x3a, 0x4b, 0x5c};
    m.insert(m.end(), std::begin(unit), std::end(unit));
    m.resize(m.size() + 40, 0);
    return m;
}

const std::vector<Entry> kWorkstation = {
    {"WORKGROUP", 0x00, kGroup}, {"PC17", 0x00, kUnique}, {"PC17", 0x20, kUnique},
    {"PC17", 0x03, kUnique},     {"ALICE", 0x03, kUnique}, {"WORKGROUP", 0x1e, kGroup}};

TEST(NodeStatusReplyTest, TakesMachineAndUserFromTheNameTable) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> excluded;
        const char* machine;  // null: nothing
        const char* user;
    };
    const std::vector<Case> cases = {
        {"workstation", kWorkstation, {}, "PC17", "ALICE"},
        {"user equal to the machine only", {{"PC17", 0x00, kUnique}, {"pc17", 0x03, kUnique}}, {}, "PC17", ""},
        {"excluded user", kWorkstation, {"ALICE"}, "PC17", ""},
        {"IS~ passed over", {{"IS~PC17", 0x00, kUnique}, {"PC17", 0x00, kUnique}}, {}, "PC17", ""},
        {"only IS~", {{"IS~PC17", 0x00, kUnique}}, {}, nullptr, nullptr},
        {"group only", {{"WORKGROUP", 0x00, kGroup}}, {}, nullptr, nullptr},
        {"deregistering and conflict", {{"OLD", 0x00, 0x14}, {"DUP", 0x00, 0x0C}, {"NEW", 0x00, 0x04}}, {}, "NEW", ""},
        {"user without machine", {{"ALICE", 0x03, kUnique}}, {}, nullptr, nullptr},
        {"full 15 characters", {{"ABCDEFGHIJKLMNO", 0x00, kUnique}}, {}, "ABCDEFGHIJKLMNO", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> m = Reply(c.entries);
        auto names = ReadNodeStatusReply(m, [&](std::string_view u) {
            for (const auto& x : c.excluded) if (x == u) return true;
            return false;
        });
        if (!c.machine) {
            EXPECT_FALSE(names.has_value());
            continue;
        }
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(names->machine, c.machine);
        EXPECT_EQ(names->user, c.user);
        EXPECT_EQ(test_names::MacText(names->unit_id.data()), "00:0c:29:3a:4b:5c");
    }
}

TEST(NodeStatusReplyTest, RefusesWhatIsNotAGoodAnswer) {
    const std::vector<uint8_t> good = Reply(kWorkstation);
    ASSERT_TRUE(ReadNodeStatusReply(good, {}).has_value());
    EXPECT_FALSE(ReadNodeStatusReply(Reply(kWorkstation, 0x04), {})) << "a query";
    EXPECT_FALSE(ReadNodeStatusReply(Reply(kWorkstation, 0x84 | 0x28), {})) << "opcode 5";
    EXPECT_FALSE(ReadNodeStatusReply(Reply(kWorkstation, 0x84, 0x03), {})) << "name error";
    EXPECT_FALSE(ReadNodeStatusReply(Reply(kWorkstation, 0x84, 0x00, 300), {})) << "TTL set";
    std::vector<uint8_t> nb = good;
    nb[12 + 34 + 1] = 0x20;  // type NB
    EXPECT_FALSE(ReadNodeStatusReply(nb, {}));
    // The table and the unit ID must lie inside the message: every cut inside them is refused.
    const size_t unit_end = good.size() - 40;
    for (size_t cut = 0; cut < unit_end; ++cut) {
        EXPECT_FALSE(ReadNodeStatusReply(std::span(good.data(), cut), {})) << cut;
    }
    EXPECT_TRUE(ReadNodeStatusReply(std::span(good.data(), unit_end), {}).has_value());
}

TEST(NodeStatusReplyTest, StoresLocalRepliesAndAnswersThePendingQuery) {
    RecordingNameStore store;
    const std::vector<uint8_t> m = Reply(kWorkstation);

    ParseNodeStatusReply(test_names::Address(10, 0, 0, 5), m);
    EXPECT_TRUE(store.nodes().empty()) << "a remote source is ignored";

    ParseNodeStatusReply(Local(17), m);
    ASSERT_EQ(store.nodes().size(), 1u);
    const auto n = store.nodes()[0];
    EXPECT_EQ(n.address, Local(17));
    EXPECT_EQ(n.mac, "00:0c:29:3a:4b:5c");
    EXPECT_EQ(n.user, "ALICE");
    EXPECT_EQ(n.machine, "PC17");
    EXPECT_EQ(n.hold, RecordingNameStore::kNow + RecordingNameStore::kInterval);
    EXPECT_EQ(n.machine_level, 5);
    EXPECT_EQ(n.user_level, 2);
    EXPECT_TRUE(n.create);
    EXPECT_EQ(store.logged_on_asks(), 0) << "not the engine's query";

    // The engine asked this station: the reply answers it; without a user in the table the
    // workstation's logged-on user is asked.
    store.logged_on_users["PC18"] = "BOB";
    PendingNodeStatus().Begin(Local(18));
    ParseNodeStatusReply(Local(19), Reply({{"PC19", 0, kUnique}}));
    EXPECT_FALSE(PendingNodeStatus().reply().IsSet()) << "another station's reply";
    ParseNodeStatusReply(Local(18), Reply({{"PC18", 0, kUnique}}));
    EXPECT_TRUE(PendingNodeStatus().reply().IsSet());
    EXPECT_EQ(PendingNodeStatus().address(), 0u);
    EXPECT_TRUE(PendingNodeStatus().Finish()) << "answered";
    EXPECT_EQ(store.logged_on_asks(), 1);
    ASSERT_EQ(store.nodes().size(), 3u);
    EXPECT_EQ(store.nodes()[2].user, "BOB");
}

}  // namespace
}  // namespace engine
