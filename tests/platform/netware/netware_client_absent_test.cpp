// A program without the NetWare client libraries beside it (every program of the system on
// Linux): both count as absent, and nothing is looked for elsewhere.

#include <gtest/gtest.h>

#include "platform/netware/netware_client.h"

namespace platform::netware {
namespace {

TEST(NetWareClient, WithoutTheLibrariesBothAreAbsent) {
    NetWareClient client;
    client.Load();
    EXPECT_EQ(client.calls(), nullptr);
    EXPECT_EQ(client.directory(), nullptr);
}

}  // namespace
}  // namespace platform::netware
