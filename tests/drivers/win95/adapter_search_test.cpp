// The adapter search over the net layer's interfaces: instances, bindings and TCP/IP texts, the
// dial-up adapter passed over, the end, and a close in the middle of the walk.
#include "drivers/win95/adapter_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/interfaces.h"

namespace {

namespace net = platform::net;

std::uint32_t Ip(const char* text) {
    std::uint32_t address = 0;
    net::ParseIpv4(text, &address);
    return address;
}

net::Interface Iface(unsigned index, const char* name, std::vector<net::Ipv4Address> addresses = {},
                     const char* gateway = nullptr) {
    net::Interface i;
    i.index = index;
    i.name = name;
    i.up = true;
    i.addresses = std::move(addresses);
    if (gateway != nullptr) i.default_gateway = Ip(gateway);
    return i;
}

// The bindings list as texts.
std::vector<std::string> Bindings(const char* list) {
    std::vector<std::string> out;
    for (const char* b = list; *b != '\0'; b += std::strlen(b) + 1) out.emplace_back(b);
    return out;
}

struct Found {
    std::string instance, text;
    std::vector<std::string> bindings;
    std::string address, mask, gateway;
};

std::vector<Found> Walk(transport::RegistrySearch* search) {
    std::vector<Found> out;
    char *instance = nullptr, *text = nullptr, *bindings = nullptr;
    while (transport::GetNextAdapter(search, &instance, &text, &bindings) == 1) {
        char *address = nullptr, *mask = nullptr, *gateway = nullptr;
        EXPECT_EQ(transport::GetIPConfiguration(search, &address, &mask, &gateway), 1);
        out.push_back({instance, text, Bindings(bindings), address, mask, gateway});
    }
    return out;
}

TEST(AdapterSearch, ListsAdaptersWithTheirBindingsAndTcpSettings) {
    net::Interface loopback = Iface(1, "lo", {{Ip("127.0.0.1"), Ip("255.0.0.0")}});
    loopback.loopback = true;
    net::Interface down = Iface(5, "eth9", {{Ip("10.9.9.9"), Ip("255.0.0.0")}});
    down.up = false;
    net::Interface dialup = Iface(6, "ppp0", {{Ip("10.64.0.2"), Ip("255.255.255.255")}});
    dialup.point_to_point = true;
    net::ScopedInterfaceList interfaces(
        {loopback, Iface(2, "eth0", {{Ip("192.168.1.20"), Ip("255.255.255.0")}, {Ip("192.168.2.20"), Ip("255.255.255.0")}},
                         "192.168.1.1"),
         down, dialup, Iface(12, "eth1"), Iface(13, "eth2", {{Ip("172.16.0.5"), Ip("255.255.0.0")}})});

    transport::RegistrySearch* search = transport::OpenRegistrySearch();
    ASSERT_NE(search, nullptr);
    const std::vector<Found> found = Walk(search);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].instance, "0002");
    EXPECT_EQ(found[0].text, "");
    EXPECT_EQ(found[0].bindings, std::vector<std::string>{"MSTCP"});
    EXPECT_EQ(found[0].address, "192.168.1.20");
    EXPECT_EQ(found[0].mask, "255.255.255.0");
    EXPECT_EQ(found[0].gateway, "192.168.1.1");
    EXPECT_EQ(found[1].instance, "0012");
    EXPECT_TRUE(found[1].bindings.empty()) << "no IPv4: no MSTCP binding";
    EXPECT_EQ(found[1].address, "");
    EXPECT_EQ(found[2].instance, "0013");
    EXPECT_EQ(found[2].gateway, "") << "no default route through it";

    char* instance = nullptr;
    EXPECT_EQ(transport::GetNextAdapter(search, &instance, nullptr, nullptr), 0) << "still the end";
    EXPECT_EQ(transport::GetIPConfiguration(search, nullptr, nullptr, nullptr), 0);
    transport::CloseRegistrySearch(search);
}

// The threads of this process: the search's worker is one of them while the search is open.
std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Closes the search on a thread of its own: true when the close returned within a generous
// deadline (a close that waits for a worker that never ends would hang the test instead).
bool CloseReturns(transport::RegistrySearch* search) {
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> done = returned->get_future();
    std::thread([search, returned] {
        transport::CloseRegistrySearch(search);
        returned->set_value();
    }).detach();
    return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// The worker's end is seen by the kernel a moment after the join: wait for it with a deadline.
bool ThreadCountFallsTo(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(AdapterSearch, ClosingInTheMiddleRunsTheWalkToItsEnd) {
    net::ScopedInterfaceList interfaces({Iface(2, "eth0"), Iface(3, "eth1"), Iface(4, "eth2")});
    const std::size_t before = ThreadCount();
    transport::RegistrySearch* search = transport::OpenRegistrySearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(ThreadCount(), before + 1) << "the worker";
    char* instance = nullptr;
    ASSERT_EQ(transport::GetNextAdapter(search, &instance, nullptr, nullptr), 1);
    EXPECT_STREQ(instance, "0002");
    // Two adapters are left: the close walks past them and ends the worker before it frees the
    // search (a worker left waiting would use the freed search, which the sanitizer reports).
    ASSERT_TRUE(CloseReturns(search));
    EXPECT_TRUE(ThreadCountFallsTo(before)) << ThreadCount() << " threads, " << before << " before";
}

TEST(AdapterSearch, ASearchOpenedAndClosedAtOnceEnds) {
    net::ScopedInterfaceList interfaces({Iface(2, "eth0")});
    const std::size_t before = ThreadCount();
    transport::RegistrySearch* search = transport::OpenRegistrySearch();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(CloseReturns(search));
    EXPECT_TRUE(ThreadCountFallsTo(before)) << ThreadCount() << " threads, " << before << " before";
}

}  // namespace
