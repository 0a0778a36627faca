// AppleTalk name-binding replies and NetWare service advertisements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/names/name_messages.h"
#include "engine/names/name_parsers.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;
using test_names::RecordingNameStore;

struct Tuple {
    std::string object, type, zone;
};

Bytes Nbp(const std::vector<Tuple>& tuples) {
    Bytes p = {uint8_t(0x30 | tuples.size()), 13};
    for (const Tuple& t : tuples) {
        const uint8_t address[] = {0xff, 0x59, 0x2b, 0xfe, 0x00};
        p.insert(p.end(), std::begin(address), std::end(address));
        for (const std::string* s : {&t.object, &t.type, &t.zone}) {
            p.push_back(uint8_t(s->size()));
            p.insert(p.end(), s->begin(), s->end());
        }
    }
    return p;
}

TEST(NbpReplyTest, WorkstationOrFileServerElseTheLastTuple) {
    struct Case {
        const char* what;
        std::vector<Tuple> tuples;
        const char* name;
        bool create;
    };
    const std::vector<Case> cases = {
        {"workstation", {{"Laser", "LaserWriter", "*"}, {"Mac 7", "Workstation", "*"}, {"Srv", "AFPServer", "*"}}, "Mac 7", true},
        {"file server", {{"Srv", "afpserver", "*"}, {"Mac 7", "Workstation", "*"}}, "Srv", true},
        {"others only", {{"Laser", "LaserWriter", "*"}, {"Scanner", "ImageWriter", "*"}}, "Scanner", false},
        {"object cut to 35", {{std::string(40, 'o'), "Workstation", "*"}}, "ooooooooooooooooooooooooooooooooooo", true},
        {"no tuples", {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = ReadNbpReply(Nbp(c.tuples));
        if (!c.name) {
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->name, c.name);
        EXPECT_EQ(n->create, c.create);
    }
    // A tuple cut short ends the reading: the whole tuples before it still count.
    const Bytes two = Nbp({{"Laser", "LaserWriter", "*"}, {"Mac 7", "Workstation", "*"}});
    auto n = ReadNbpReply(std::span(two.data(), two.size() - 1));
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->name, "Laser");
    EXPECT_FALSE(n->create);

    RecordingNameStore store;
    const uint8_t hw[] = {0x08, 0x00, 0x07, 0x11, 0x22, 0x33};
    ParseNbpReply(Nbp({{"Laser", "LaserWriter", "*"}}), hw);
    ASSERT_EQ(store.nodes().size(), 1u);
    const auto s = store.nodes()[0];
    EXPECT_EQ(s.address, 0u);
    EXPECT_EQ(s.mac, "08:00:07:11:22:33");
    EXPECT_EQ(s.machine, "Laser");
    EXPECT_EQ(s.hold, RecordingNameStore::kNow + 86400);
    EXPECT_EQ(s.machine_level, 2);
    EXPECT_FALSE(s.create);
}

// A general service response with `entries` 64-byte entries and `extra` bytes after them.
Bytes Sap(const std::vector<std::pair<uint16_t, std::string>>& entries, size_t extra = 0,
          uint16_t operation = 2) {
    Bytes p = {uint8_t(operation >> 8), uint8_t(operation)};
    uint8_t n = 1;
    for (const auto& [type, name] : entries) {
        Bytes e(64, 0);
        e[0] = uint8_t(type >> 8);
        e[1] = uint8_t(type);
        std::copy(name.begin(), name.end(), e.begin() + 2);
        const uint8_t tail[] = {0x00, 0x00, 0xbe, n, 0, 0, 0, 0, 0, 1, 0x04, 0x51, 0, n};
        std::copy(std::begin(tail), std::end(tail), e.begin() + 50);
        p.insert(p.end(), e.begin(), e.end());
        ++n;
    }
    p.resize(p.size() + extra, 0);
    return p;
}

TEST(SapReplyTest, FileServersOfResponsesFrom64To511Bytes) {
    const std::vector<std::pair<uint16_t, std::string>> one = {{4, "FS1"}};
    EXPECT_EQ(ReadSapReply(Sap(one)).size(), 1u) << "64 bytes";
    Bytes short63 = Sap(one);
    short63.pop_back();
    EXPECT_TRUE(ReadSapReply(short63).empty()) << "63 bytes";
    std::vector<std::pair<uint16_t, std::string>> seven(7, {4, "FS"});
    seven[2] = {3, "PRINTQ"};
    const auto servers = ReadSapReply(Sap(seven, 63));
    EXPECT_EQ(servers.size(), 6u) << "511 bytes, the print server skipped";
    EXPECT_TRUE(ReadSapReply(Sap(seven, 64)).empty()) << "512 bytes";
    EXPECT_TRUE(ReadSapReply(Sap(one, 0, 1)).empty()) << "a query";
    EXPECT_TRUE(ReadSapReply(Sap({{0x030C, "PRN"}, {0x064E, "X"}})).empty());

    auto name47 = ReadSapReply(Sap({{4, std::string(47, 'S')}}));
    ASSERT_EQ(name47.size(), 1u);
    EXPECT_EQ(name47[0].name, std::string(39, 'S'));

    RecordingNameStore store;
    const uint8_t hw[] = {0x00, 0x00, 0x1b, 0x01, 0x02, 0x03};
    ParseSapReply(hw, Sap({{4, "FS1"}, {3, "PRINTQ"}, {4, "FS3"}}));
    const auto stored = store.servers();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].source_mac, "00:00:1b:01:02:03");
    EXPECT_EQ(stored[0].network, test_names::Address(0, 0, 0xbe, 1));
    EXPECT_EQ(stored[0].node, "00:00:00:00:00:01");
    EXPECT_EQ(stored[0].name, "FS1");
    EXPECT_TRUE(stored[0].directly_attached);
    EXPECT_EQ(stored[1].name, "FS3");
    EXPECT_FALSE(stored[1].directly_attached) << "three hops";
}

}  // namespace
}  // namespace engine
