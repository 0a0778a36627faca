// The engine on a machine without the NetWare client libraries (every Linux machine): the
// client does not start, a refresh does nothing, a notice gives 0 even for a known user, and
// the name-discovery thread sees no NetWare client.

#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/names/aux_routine_seam.h"
#include "engine/netware/netware_libraries.h"
#include "engine/netware/netware_user_map.h"
#include "engine/netware/netware_users.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

TEST(NetWareAbsent, WithoutTheLibrariesEverythingIsOff) {
    StopEvent().Reset();
    test_names::RecordingNameStore store;
    const NetWareNoticeCalls saved = NetWareNoticeSeam();
    const MacAddress station = {0x00, 0x1B, 0x21, 0x00, 0x00, 0x02};
    NetWareNoticeSeam().GetIDMacAddress = [&](EndpointID) { return station; };

    EXPECT_EQ(TheNetWareClient().calls(), nullptr);
    EXPECT_EQ(TheNetWareClient().directory(), nullptr);
    EXPECT_EQ(InitNetWare(), 0);
    EXPECT_FALSE(DefaultAuxRoutineCalls().InitNetWare());

    RefreshNetWareUsers();
    EXPECT_EQ(NetWareUsers().size(), 0u);

    StoreNetWareUser(station.data(), "jane.corp", "Jane Smith", "FS1");
    EXPECT_EQ(SendNetWareNotice(0x00010002, "hello"), 0);

    NetWareNoticeSeam() = saved;
    NetWareUsers().Clear();
}

}  // namespace
}  // namespace engine
