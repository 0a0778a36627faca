// The routing-netlink dump against the kernel: every message of a dump is visited, and the
// kernel's refusal comes back as its errno.

#include "platform/net/netlink_dump.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <cerrno>
#include <set>

namespace {

using platform::net::DumpRouteNetlink;

TEST(NetlinkDump, VisitsEveryLinkOfTheDump) {
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    std::set<int> links;
    int others = 0;
    ASSERT_EQ(DumpRouteNetlink(RTM_GETLINK, request, [&](const nlmsghdr& h) {
                  if (h.nlmsg_type != RTM_NEWLINK) {
                      ++others;
                      return;
                  }
                  links.insert(static_cast<const ifinfomsg*>(NLMSG_DATA(&h))->ifi_index);
              }),
              0);
    EXPECT_EQ(others, 0) << "the end and error messages are not the caller's";
    // Every interface the system names came in the dump, however many messages it took.
    struct if_nameindex* names = if_nameindex();
    ASSERT_NE(names, nullptr);
    for (auto* n = names; n->if_index != 0; ++n) EXPECT_EQ(links.count(static_cast<int>(n->if_index)), 1u) << n->if_name;
    if_freenameindex(names);
}

TEST(NetlinkDump, TheKernelsRefusalIsItsErrno) {
    int visited = 0;
    const int error = DumpRouteNetlink(RTM_MAX + 1, nullptr, 0, [&](const nlmsghdr&) { ++visited; });
    EXPECT_NE(error, 0);
    EXPECT_NE(error, EIO) << "the kernel names its reason";
    EXPECT_EQ(visited, 0);
}

}  // namespace
