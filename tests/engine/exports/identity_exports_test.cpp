// The identity exports as a host binds them from libVtlData.so: every one is there by its C
// name, and none fails on a bad ID or a null pointer.

#include <gtest/gtest.h>

#include <cstdint>

#include "include/vtldata/identity_exports.h"
#include "tests/engine/host/engine_host.h"
#include "tests/support/machine_root.h"

namespace {

template <typename Function>
Function Bind(engine_test::EngineHost& host, const char* name) {
    return reinterpret_cast<Function>(host.Find(name));
}

TEST(IdentityExportsTest, ExportsAnswerWithoutLoadedTables) {
    test_support::ScopedMachineRoot root;
    engine_test::EngineHost host;
    ASSERT_TRUE(host.Load()) << host.error();

    const auto get_category = Bind<decltype(&QsnGetIDCategory)>(host, "QsnGetIDCategory");
    const auto set_category = Bind<decltype(&QsnSetIDCategory)>(host, "QsnSetIDCategory");
    const auto has_name = Bind<decltype(&QsnHasMachineName)>(host, "QsnHasMachineName");
    const auto get_names = Bind<decltype(&QsnGetIDNames)>(host, "QsnGetIDNames");
    const auto set_name = Bind<decltype(&QsnSetMachineName)>(host, "QsnSetMachineName");
    const auto is_news = Bind<decltype(&QsnIsNewsGroupID)>(host, "QsnIsNewsGroupID");
    const auto node_list = Bind<decltype(&QsnGetLocalNodeList)>(host, "QsnGetLocalNodeList");
    const auto get_address = Bind<decltype(&QsnGetIPAddress)>(host, "QsnGetIPAddress");
    const auto same_machine = Bind<decltype(&QsnIsSameMachine)>(host, "QsnIsSameMachine");
    ASSERT_TRUE(get_category && set_category && has_name && get_names && set_name && is_news &&
                node_list && get_address && same_machine);

    EXPECT_EQ(get_category(0x80000001), 0u);
    EXPECT_EQ(set_category(5, 3), 0);
    EXPECT_EQ(has_name(1), 0);
    char user[8] = "x";
    char machine[8] = "x";
    EXPECT_EQ(get_names(0, user, sizeof user, machine, sizeof machine), 1);
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(machine, "");
    EXPECT_EQ(get_names(0, nullptr, 8, machine, sizeof machine), 0);
    EXPECT_EQ(set_name(1, nullptr), 0);
    EXPECT_EQ(set_name(1, "PC1"), 0) << "no such machine";
    EXPECT_EQ(is_news(0x80000001), 0);
    EXPECT_EQ(node_list(nullptr, 16, 0, 0), 0);
    uint32_t address = 0;
    EXPECT_EQ(get_address(0x80000001, &address), 0);
    EXPECT_EQ(get_address(1, nullptr), 0);
    EXPECT_EQ(same_machine(0x00010005, 0x00020005), 1);
    EXPECT_EQ(same_machine(0x80000005, 0x00000005), 0);
    host.Unload();
}

}  // namespace
