// The network-map report over loopback, byte for byte, on Network_Map rows of the test's own:
// the node count and the segments of the routes to local nodes or to remote sites as indexes of
// the node list, the frames a long map is split into, and the error of a map that cannot be
// built.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/identity/identity_tables.h"
#include "engine/net/subnet_table.h"
#include "tests/engine/reports/mail_map_fixture.h"

namespace reports_test {
namespace {

uint32_t Ip(const char* text) { return inet_addr(text); }

class NetworkMapSocketTest : public MailMapFixture {
  protected:
    explicit NetworkMapSocketTest(bool with_table = true) : MailMapFixture(with_table) {
        params_.BreakBy = 10;
        params_.ColorBy = 12;
        engine::SetDefaultGateway(Ip("10.1.0.1"));  // SALES
        // The site's machines are on 10.1/16: the identity tables know them as local nodes.
        const Subnet subnets[] = {{Ip("10.1.0.0"), Ip("255.255.0.0"), 0}};
        EXPECT_TRUE(engine::LocalSubnets().Set(subnets, 1));
    }
    ~NetworkMapSocketTest() override { engine::LocalSubnets().Clear(); }

    // One trace of `dest` from here through `hops` (the destination answering last).
    void Trace(uint32_t timestamp, uint32_t dest, const std::vector<uint32_t>& hops) {
        uint32_t from = 0;
        int16_t distance = 1;
        for (const uint32_t hop : hops) {
            AddHop(timestamp, from, hop, distance++, kHere, dest);
            from = hop;
        }
        AddHop(timestamp, from, dest, distance, kHere, dest);
    }

    // The frames after the echo and the node list (which ends its frame with a line feed).
    std::vector<std::string> AfterSites() {
        std::vector<std::string> frames = AfterEcho();
        while (!frames.empty() && frames.front().rfind("Count:", 0) != 0) frames.erase(frames.begin());
        return frames;
    }

    static inline const uint32_t kHere = Ip("10.1.0.9");
};

TEST_F(NetworkMapSocketTest, one_route_to_a_local_node_gives_its_segments_as_node_indexes) {
    // S (the gateway, SALES) - H1 (the unnamed site) - H2 (ACCOUNTING) - D (Lab).
    Trace(At(1, 0), Ip("10.1.0.4"), {Ip("203.0.113.5"), Ip("10.1.0.2")});
    StartServer();

    // Local machines are the report nodes, numbered first in id order: SALES 0, ACCOUNTING 1,
    // Lab 2; the site after them: 3.
    using namespace std::string_literals;
    const std::string sites = "Sites=4;"s + "[Sales]\0" "1,10.1.0.1,00A000000053,0;"s +
                              "[Accounting]\0" "2,10.1.0.2,00A000000041,0;"s +
                              "[Lab]\0" "4,10.1.0.4,00A00000004C,0;"s +
                              "[203.0.113.5 ]\0" "80000003,203.0.113.5,,0\n"s;
    EXPECT_EQ(AfterEcho(), (std::vector<std::string>{sites, "Count:3\n", "0;3;0;0;3;1;1;0;1;2;2;0\n", ""}));

    // Routes to remote sites: none.
    params_.ColorBy = 13;
    EXPECT_EQ(AfterSites(), (std::vector<std::string>{"Count:0\n", ""}));
}

TEST_F(NetworkMapSocketTest, a_long_map_is_sent_in_frames_split_at_40_bytes_left) {
    // 100 local nodes 10.1.1.x, each through two routers: 300 segments of about 10 bytes.
    for (uint32_t n = 1; n <= 100; ++n) {
        const std::string node = "10.1.1." + std::to_string(n);
        Trace(At(1, static_cast<int>(n)), Ip(node.c_str()), {Ip("203.0.113.5"), Ip("10.1.0.2")});
    }
    StartServer();
    const std::vector<std::string> frames = AfterSites();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], "Count:12C\n") << "100 routes of 3 nodes";
    EXPECT_EQ(frames.back(), "");

    std::string segments;
    for (size_t i = 1; i + 1 < frames.size(); ++i) {
        const std::string& frame = frames[i];
        segments += frame;
        if (i + 2 == frames.size()) {
            EXPECT_EQ(frame.back(), '\n') << "the last segment ends the list";
            continue;
        }
        // Sent once 40 bytes or fewer were left, and not before: without its last segment the
        // frame still had more room than that.
        ASSERT_EQ(frame.back(), ';');
        EXPECT_LE(2026 - frame.size(), 40u);
        size_t before_last = frame.size();
        for (int separators = 0; before_last > 0; --before_last) {
            if (frame[before_last - 1] == ';' && ++separators == 5) break;
        }
        EXPECT_GT(2026 - before_last, 40u) << "frame " << i;
    }
    // Every segment once, each route's three in hop order.
    size_t count = 0;
    for (size_t at = 0; (at = segments.find_first_of(";\n", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 300u * 4u);
    EXPECT_EQ(segments.back(), '\n');
}

// A database without Network_Map: the map's query cannot run.
class NetworkMapWithoutTableTest : public NetworkMapSocketTest {
  protected:
    NetworkMapWithoutTableTest() : NetworkMapSocketTest(false) {}
};

TEST_F(NetworkMapWithoutTableTest, a_map_that_cannot_be_built_answers_error_4) {
    StartServer();
    const std::vector<std::string> frames = Frames(Query());
    EXPECT_EQ(frames, (std::vector<std::string>{std::string("Error:4", 8), ""}));
}

}  // namespace
}  // namespace reports_test
