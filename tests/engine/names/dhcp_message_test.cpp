// DHCP: requests and acknowledges name their client by option 12 with the lease as hold time.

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

// A BOOTP message of 240 bytes (client hardware 00:1a:2b:3c:4d:5e, address field 192.168.1.23)
// followed by `options`.
Bytes Message(const Bytes& options, uint8_t hardware_length = 6) {
    Bytes m(240, 0);
    m[0] = 1;
    m[1] = 1;
    m[2] = hardware_length;
    const uint8_t address[] = {192, 168, 1, 23};
    std::copy(std::begin(address), std::end(address), m.begin() + 16);
    const uint8_t hw[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::copy(std::begin(hw), std::end(hw), m.begin() + 28);
    const uint8_t cookie[] = {0x63, 0x82, 0x53, 0x63};
    std::copy(std::begin(cookie), std::end(cookie), m.begin() + 236);
    m.insert(m.end(), options.begin(), options.end());
    return m;
}

Bytes Type(uint8_t t) { return {53, 1, t}; }
Bytes Host(const std::string& h) {
    Bytes b;
    b.push_back(12);
    b.push_back(uint8_t(h.size()));
    for (char ch : h) b.push_back(uint8_t(ch));
    return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const Bytes kEnd = {255};
const Bytes kLease = {51, 4, 0x00, 0x01, 0x51, 0x80};  // 86400

TEST(DhcpTest, RequestsAndAcknowledgesWithAHostName) {
    struct Case {
        const char* what;
        Bytes message;
        const char* host;  // null: nothing
        uint32_t lease;
    };
    const std::string forty(40, 'h');
    const std::vector<Case> cases = {
        {"discover", Message(Type(1) + Host("PC23") + kEnd), nullptr, 0},
        {"release", Message(Type(7) + Host("PC23") + kEnd), nullptr, 0},
        {"request", Message(Type(3) + Host("PC23") + kEnd), "PC23", 3600},
        {"ack with lease, padded", Message(Bytes{0, 0} + Type(5) + kLease + Host("PC23") + kEnd), "PC23", 86400},
        {"ack without option 12", Message(Type(5) + kLease + kEnd), nullptr, 0},
        {"without a type", Message(Host("PC23") + kEnd), nullptr, 0},
        {"hardware length 16", Message(Type(3) + Host("PC23") + kEnd, 16), nullptr, 0},
        {"host name cut", Message(Type(3) + Host(forty) + kEnd), "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh", 3600},
        {"options after the end", Message(Type(3) + kEnd + Host("PC23")), nullptr, 0},
        {"option past the message", Message(Type(3) + Bytes{12, 20, 'P', 'C'}), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = ReadDhcp(c.message);
        if (!c.host) {
            EXPECT_FALSE(h.has_value());
            continue;
        }
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->host, c.host);
        EXPECT_EQ(h->lease_seconds, c.lease);
        EXPECT_EQ(h->client_address, test_names::Local(23));
        EXPECT_EQ(test_names::MacText(h->client_hw.data()), "00:1a:2b:3c:4d:5e");
    }
    Bytes bad_cookie = Message(Type(3) + Host("PC23") + kEnd);
    bad_cookie[239] = 0x64;
    EXPECT_FALSE(ReadDhcp(bad_cookie));
    EXPECT_FALSE(ReadDhcp(std::span(bad_cookie.data(), 239)));
}

TEST(DhcpTest, OverloadReadsTheFileThenTheServerNameField) {
    Bytes m = Message(Type(5) + Bytes{52, 1, 3} + kEnd);
    const Bytes in_file = Host("FROMFILE") + kEnd;
    std::copy(in_file.begin(), in_file.end(), m.begin() + 108);
    const Bytes in_sname = kLease + kEnd;
    std::copy(in_sname.begin(), in_sname.end(), m.begin() + 44);
    auto h = ReadDhcp(m);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->host, "FROMFILE");
    EXPECT_EQ(h->lease_seconds, 86400u);

    Bytes only_sname = m;
    only_sname[240 + 5] = 2;  // overload: server name only
    EXPECT_FALSE(ReadDhcp(only_sname)) << "the file field is not read";

    RecordingNameStore store;
    ParseDhcp(m);
    ASSERT_EQ(store.nodes().size(), 1u);
    const auto n = store.nodes()[0];
    EXPECT_EQ(n.address, test_names::Local(23));
    EXPECT_EQ(n.mac, "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(n.user, "");
    EXPECT_EQ(n.machine, "FROMFILE");
    EXPECT_EQ(n.hold, RecordingNameStore::kNow + 86400);
    EXPECT_EQ(n.machine_level, 4);
    EXPECT_EQ(n.user_level, 0);
    EXPECT_TRUE(n.create);

    // An infinite lease holds to the end of time rather than wrapping into the past.
    Bytes forever = Message(Type(5) + Bytes{51, 4, 0xff, 0xff, 0xff, 0xff} + Host("PC23") + kEnd);
    ParseDhcp(forever);
    ASSERT_EQ(store.nodes().size(), 2u);
    EXPECT_EQ(store.nodes()[1].hold, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace engine
