// The NetWare client libraries found beside the test program (the double) are loaded and bound
// by every entry point, and let go again.

#include <gtest/gtest.h>

#include "platform/netware/netware_client.h"
#include "tests/platform/netware/netware_double.h"

namespace platform::netware {
namespace {

TEST(NetWareClient, BothLibrariesBesideTheProgramAreBoundAndFreed) {
    netware_double::Script({});
    NetWareClient client;
    client.Load();
    ASSERT_NE(client.calls(), nullptr);
    ASSERT_NE(client.directory(), nullptr);

    EXPECT_EQ(client.calls()->NWCallsInit(nullptr, nullptr), 0);
    const NwContext context = client.directory()->NWDSCreateContext();
    EXPECT_LT(context, kContextHandleLimit);
    EXPECT_EQ(client.directory()->NWDSFreeContext(context), 0);
    // The libraries share the script the test sees.
    EXPECT_EQ(netware_double::Calls("NWCallsInit"), 1);
    EXPECT_EQ(netware_double::LiveContexts(), 0);

    client.Unload();
    EXPECT_EQ(client.calls(), nullptr);
    EXPECT_EQ(client.directory(), nullptr);
}

}  // namespace
}  // namespace platform::netware
