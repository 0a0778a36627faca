// The machine's DNS servers from resolv.conf texts, and their replacement for tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/dns_servers.h"
#include "platform/net/interfaces.h"

namespace {

using platform::net::FormatIpv4;
using platform::net::ParseResolvConf;

std::vector<std::string> Texts(const std::vector<uint32_t>& servers) {
    std::vector<std::string> texts;
    for (uint32_t s : servers) texts.push_back(FormatIpv4(s));
    return texts;
}

uint32_t Address(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::net::ParseIpv4(text, &address)) << text;
    return address;
}

TEST(DnsServersTest, resolv_conf_gives_its_ipv4_name_servers_in_order) {
    const struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> servers;
    } cases[] = {
        {"two servers", "nameserver 192.168.1.1\nnameserver 10.0.0.53\n", {"192.168.1.1", "10.0.0.53"}},
        {"others skipped",
         "# written by the network manager\n"
         "; an old comment\n"
         "search office.example\n"
         "options edns0 trust-ad\n"
         "nameserver 10.1.2.3\n"
         "nameserver fd00::53\n"
         "nameserver 2001:db8::1%eth0\n"
         "#nameserver 10.9.9.9\n"
         "nameserver\t172.16.0.1   # the second one\n",
         {"10.1.2.3", "172.16.0.1"}},
        {"line ends of another system, no last line end", "nameserver 10.0.0.1\r\nnameserver 10.0.0.2",
         {"10.0.0.1", "10.0.0.2"}},
        {"the keyword must start the line and end in a blank",
         " nameserver 10.0.0.3\nnameservers 10.0.0.4\nnameserver10.0.0.5\nNAMESERVER 10.0.0.6\n", {}},
        {"not dotted addresses", "nameserver 10.1\nnameserver 300.1.1.1\nnameserver dns.example\nnameserver \n", {}},
        {"no server", "search office.example\noptions ndots:2\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(ParseResolvConf(c.text)), c.servers) << c.name;
}

TEST(DnsServersTest, a_scoped_list_replaces_the_machines_and_is_restored) {
    const std::vector<uint32_t> machine = platform::net::GetDnsServers();
    {
        platform::net::ScopedDnsServers outer({Address("192.0.2.1"), Address("192.0.2.2")});
        EXPECT_EQ(Texts(platform::net::GetDnsServers()), (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
        {
            platform::net::ScopedDnsServers none({});
            EXPECT_TRUE(platform::net::GetDnsServers().empty());
        }
        EXPECT_EQ(Texts(platform::net::GetDnsServers()), (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
    }
    EXPECT_EQ(platform::net::GetDnsServers(), machine);
}

}  // namespace
