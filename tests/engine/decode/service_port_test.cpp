// The service-port rules of TCP and UDP and the socket choice of IPX.

#include "engine/decode/service_port.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct IpCase {
    uint16_t src, dst;
    bool src_local, dst_local;
    uint16_t service, other;
    bool toward_server;
};

TEST(ServicePort, ip_table) {
    const IpCase cases[] = {
        {1050, 80, true, false, 80, 1050, true},        // one well-known port
        {80, 1050, false, true, 80, 1050, false},
        {1025, 1024, true, false, 1024, 1025, true},    // 1024 is the last reserved port
        {5000, 1080, false, false, 1080, 5000, true},   // SOCKS is well known above 1024
        {16233, 40000, true, true, 16233, 40000, false},// so is the console port
        {3000, 4000, true, false, 4000, 3000, true},    // neither: local to remote, the destination
        {4000, 3000, false, true, 4000, 3000, false},   // else the source
        {3000, 4000, true, true, 3000, 4000, false},
        {3000, 4000, false, false, 3000, 4000, false},
        {53, 80, true, false, 80, 53, true},            // both well known: as with neither
        {53, 53, true, true, 53, 53, false},
    };
    for (const IpCase& c : cases) {
        const ServicePortChoice got = ChooseIpServicePort(c.src, c.dst, c.src_local, c.dst_local);
        EXPECT_EQ(got.service_port, c.service) << c.src << " -> " << c.dst;
        EXPECT_EQ(got.other_port, c.other) << c.src << " -> " << c.dst;
        EXPECT_EQ(got.toward_server, c.toward_server) << c.src << " -> " << c.dst;
    }
}

TEST(ServicePort, well_known_ports) {
    EXPECT_TRUE(IsWellKnownPort(0));
    EXPECT_TRUE(IsWellKnownPort(1024));
    EXPECT_FALSE(IsWellKnownPort(1025));
    EXPECT_FALSE(IsWellKnownPort(1079));
    EXPECT_TRUE(IsWellKnownPort(1080));
    EXPECT_FALSE(IsWellKnownPort(1081));
    EXPECT_TRUE(IsWellKnownPort(16233));
    EXPECT_FALSE(IsWellKnownPort(65535));
}

TEST(ServicePort, ipx_socket_table) {
    struct Case {
        uint16_t s, d, expected;
    };
    const Case cases[] = {
        {0x4003, 0x0451, 0x0451},  // a low destination
        {0x0452, 0x0452, 0x0452},
        {0x8000, 3000, 3000},      // 3000 is still a service socket
        {0x4000, 3001, 3001},      // a dynamic source: the destination
        {0x6000, 0x7000, 0x7000},
        {0x0453, 0x8000, 0x0453},  // a low source
        {3000, 0x5000, 3000},
        {0x8000, 0x9000, 0x9000},  // neither low nor dynamic: the destination
        {0x8000, 0x5000, 0x8000},  // a dynamic destination: the source
        {0x6001, 0x4000, 0x6001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseServicePort(c.s, c.d), c.expected) << std::hex << c.s << " -> " << c.d;
    }
}

}  // namespace
}  // namespace engine
