// A route traced for real: in network namespaces the test makes itself, the engine's host
// (10.231.1.5) reaches a far host (10.231.2.2) through a router (10.231.1.1 / 10.231.2.1). vtlsrv
// captures on the engine's host; the engine, with "Map Sites" on and subnets that make the far
// host a remote site, learns the router's hardware address from the far host's traffic and traces
// the far host through it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/netmap/network_map_recordset.h"
#include "engine/netmap/route_map.h"
#include "engine/storage/engine_database.h"
#include "include/capture/device_client.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "tests/engine/support/engine_fixture.h"
#include "tests/support/run_command.h"

using test_support::RunCommand;
using test_support::RunIp;

namespace {

using platform::process::ChildProcess;

// Bounds on the waits of this test; nothing depends on them being short or long.
constexpr auto kWaitLimit = std::chrono::seconds(60);

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24;
}

const uint32_t kEngineIp = Ip(10, 231, 1, 5);
const uint32_t kRouterIp = Ip(10, 231, 1, 1);
const uint32_t kFarIp = Ip(10, 231, 2, 2);

// Runs `body` on a thread that has joined the named network namespace.
bool InNamespace(const std::string& name, const std::function<void()>& body) {
    bool joined = false;
    std::thread inside([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        joined = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (joined) body();
    });
    inside.join();
    return joined;
}

class RouteTraceLiveTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string tag = "vtlnm" + std::to_string(::getpid() % 1000000);
        engine_ns_ = tag + "e";
        router_ns_ = tag + "r";
        far_ns_ = tag + "f";
        engine_if_ = tag + "a";
        const std::string router_in = tag + "b", router_out = tag + "c", far_if = tag + "d";
        for (const std::string& ns : {engine_ns_, router_ns_, far_ns_}) {
            if (!RunIp({"netns", "add", ns})) {
                skip_ = "cannot make a network namespace here (needs root and ip from iproute2)";
                return;
            }
            made_.push_back(ns);
        }
        const std::vector<std::vector<std::string>> setup = {
            {"ip", "link", "add", engine_if_, "address", "02:00:00:7d:00:01", "netns", engine_ns_,
             "type", "veth", "peer", "name", router_in, "address", "02:00:00:7d:00:02", "netns",
             router_ns_},
            {"ip", "link", "add", router_out, "netns", router_ns_, "type", "veth", "peer", "name",
             far_if, "netns", far_ns_},
            {"ip", "-n", engine_ns_, "addr", "add", "10.231.1.5/24", "dev", engine_if_},
            {"ip", "-n", engine_ns_, "link", "set", engine_if_, "up"},
            {"ip", "-n", engine_ns_, "route", "add", "default", "via", "10.231.1.1"},
            {"ip", "-n", router_ns_, "addr", "add", "10.231.1.1/24", "dev", router_in},
            {"ip", "-n", router_ns_, "addr", "add", "10.231.2.1/24", "dev", router_out},
            {"ip", "-n", router_ns_, "link", "set", router_in, "up"},
            {"ip", "-n", router_ns_, "link", "set", router_out, "up"},
            {"ip", "netns", "exec", router_ns_, "sysctl", "-q", "-w", "net.ipv4.ip_forward=1"},
            {"ip", "netns", "exec", router_ns_, "sysctl", "-q", "-w", "net.ipv4.icmp_ratelimit=0"},
            {"ip", "-n", far_ns_, "addr", "add", "10.231.2.2/24", "dev", far_if},
            {"ip", "-n", far_ns_, "link", "set", far_if, "up"},
            {"ip", "-n", far_ns_, "route", "add", "default", "via", "10.231.2.1"},
        };
        for (const std::vector<std::string>& command : setup) {
            if (!RunCommand(command.front(), {command.begin() + 1, command.end()})) {
                skip_ = "cannot set up the test's network (ip from iproute2, veth, sysctl)";
                return;
            }
        }
    }

    void TearDown() override {
        EngineTest::TearDown();
        if (vtlsrv_started_) {
            ::kill(vtlsrv_.pid(), SIGTERM);
            if (vtlsrv_.Wait(30000) != ChildProcess::WaitResult::kEnded) {
                vtlsrv_.End();
                vtlsrv_.Wait();
            }
        }
        for (const std::string& ns : made_) RunIp({"netns", "del", ns});
    }

    // vtlsrv on the engine host's interface, serving the device once it answers.
    bool StartVtlsrv() {
        if (vtlsrv_.Start("ip", {"netns", "exec", engine_ns_,
                                 platform::fs::BesideExecutable("vtlsrv")}) != 0)
            return false;
        vtlsrv_started_ = true;
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            capture::DeviceClient client;
            if (client.Open(capture::DeviceSocketPath()) == capture::kStatusSuccess) return true;
            if (vtlsrv_.Wait(50) == ChildProcess::WaitResult::kEnded) return false;
        }
        return false;
    }

    // The far host sends a few datagrams to the engine's host, through the router.
    bool FarHostTalks() {
        return InNamespace(far_ns_, [] {
            const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (s < 0) return;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(9);
            to.sin_addr.s_addr = kEngineIp;
            for (int i = 0; i < 5; ++i) {
                ::sendto(s, "vtl", 3, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(s);
        });
    }

    std::vector<engine::NetworkMapRow> RowsTo(uint32_t dest) {
        engine::NetworkMapRecordset rs;
        std::vector<engine::NetworkMapRow> rows;
        if (!engine::RunQueryNetworkMap(0, 0x7FFFFFFF, 0, dest, rs)) return rows;
        while (!rs.IsEOF()) {
            engine::NetworkMapRow row;
            rs.GetFields(row);
            rows.push_back(row);
            rs->MoveNext();
        }
        return rows;
    }

    std::string skip_;
    std::vector<std::string> made_;
    std::string engine_ns_, router_ns_, far_ns_, engine_if_;
    ChildProcess vtlsrv_;
    bool vtlsrv_started_ = false;
};

TEST_F(RouteTraceLiveTest, far_host_is_traced_through_the_router_whose_address_the_decoder_learned) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    root().SetSetupString("AdapterIP", "10.231.1.5");
    root().SetSetupString("Subnets", "0:1e70a:ffffff");  // 10.231.1.0/24, first octet lowest
    root().WriteSettings("[Network Map]\nMap Locals=0\nMap Sites=1\n");
    ASSERT_TRUE(StartVtlsrv());

    engine::CaptureSourceSeam() = engine::DefaultCaptureSourceCalls();
    // No server and no name discovery: the engine's only traffic is the tracer's probes.
    engine::ServicesSeam().GetRPC = [] { return engine::StopEvent().Wait(platform::runtime::kInfinite), 0; };
    engine::ServicesSeam().StartLPC = engine::ServicesSeam().GetRPC;
    engine::NameDiscoverySeam().InitNetBios = [] {};
    engine::NameDiscoverySeam().AuxRoutines = engine::ServicesSeam().GetRPC;
    ASSERT_TRUE(Load());
    int started = 0;
    ASSERT_TRUE(InNamespace(engine_ns_, [&] { started = ServeInit(); }));
    ASSERT_EQ(started, 1) << Log();

    ASSERT_TRUE(FarHostTalks());
    std::vector<engine::NetworkMapRow> rows;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (rows.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        rows = RowsTo(kFarIp);
    }
    ASSERT_EQ(rows.size(), 2u) << Log();
    EXPECT_EQ(rows[0].from, kEngineIp);
    EXPECT_EQ(rows[0].to, kRouterIp);
    EXPECT_EQ(rows[0].distance, 1);
    EXPECT_EQ(rows[1].from, kRouterIp);
    EXPECT_EQ(rows[1].to, kFarIp);
    EXPECT_EQ(rows[1].distance, 2);
    for (const engine::NetworkMapRow& row : rows) {
        EXPECT_EQ(row.source, kEngineIp);
        EXPECT_EQ(row.dest, kFarIp);
        EXPECT_EQ(row.timestamp, rows[0].timestamp);
    }

    engine::RouteMap map;
    ASSERT_TRUE(map.Build());
    ASSERT_EQ(map.routes().size(), 1u);
    const engine::Route& route = map.routes().begin()->second;
    EXPECT_EQ(route.destination, kFarIp);
    ASSERT_EQ(route.hops.size(), 1u);
    EXPECT_EQ(route.hops[0].address, kRouterIp);
    EXPECT_TRUE(route.reached);
}

}  // namespace
