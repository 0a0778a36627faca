// The start-up load of the identity tables.

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/host_reports.h"
#include "engine/identity/preload_sites_seam.h"
#include "tests/engine/identity/identity_fixture.h"

namespace identity_test {
namespace {

using engine::MachineID;
using engine::RemoteID;

class IdentityLoadTest : public IdentityTest {};

TEST_F(IdentityLoadTest, MissingRowsDoNotEndTheLoadAndNewNumbersFollowTheHighest) {
    for (uint32_t n : {1, 2, 4, 5})
        machine_rows->Put(n, MachineRow(("PC" + std::to_string(n)).c_str(),
                                        ("10.1.0." + std::to_string(n)).c_str()));
    ASSERT_TRUE(Load());
    EXPECT_EQ(tables.GetMachineIDCount(), 5u);
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.5"), nullptr, false), MachineID(5));
    uint32_t number = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kMachine, "pc4", &number));
    EXPECT_EQ(number, 4u);

    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.6"), nullptr, true), MachineID(6));
    EXPECT_STREQ(StoredMachine(5).name, "PC5") << "the stored row 5 is not written over";
}

TEST_F(IdentityLoadTest, IndexesAreRebuiltFromTheRows) {
    machine_rows->Put(1, MachineRow("Local Broadcast", "255.255.255.255", "FF-FF-FF-FF-FF-FF"));
    engine::MachineRecord server = MachineRow("FS1", nullptr, "00-00-1B-00-00-02", 1, 3);
    server.ipx_network = 0x01020304;
    machine_rows->Put(2, server);
    machine_rows->Put(3, MachineRow("PC3", "10.1.0.3", "00-A0-C9-00-00-03", 0x25, 2));
    remote_rows->Put(1, RemoteRow("www.example.com", Ip("93.184.216.34")));
    remote_rows->Put(2, RemoteRow("by.name.example", engine::kNameOnlyAddress));
    user_rows->Put(2, UserRow("alice"));
    ASSERT_TRUE(Load());

    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.3"), nullptr, false), MachineID(3, 2));
    EXPECT_EQ(tables.GetNodeID(0, Mac("00-A0-C9-00-00-03").data(), false), MachineID(3, 2));
    EXPECT_EQ(tables.GetIPXNodeID(nullptr, 0x01020304), MachineID(2, 3));
    EXPECT_EQ(tables.GetNodeID(Ip("93.184.216.34"), nullptr, false), RemoteID(1));
    EXPECT_EQ(tables.GetSiteID("BY.NAME.EXAMPLE", nullptr), RemoteID(2));
    EXPECT_EQ(tables.GetNodeID(engine::kNameOnlyAddress, nullptr, false), engine::kNoNode)
        << "a site known by name only has no address";
    uint32_t user = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kUser, "ALICE", &user));
    EXPECT_EQ(user, 2u);
    EXPECT_EQ(tables.GetRemoteIDCount(), 2u);
}

TEST_F(IdentityLoadTest, SitesAreRatedByAddressOrByName) {
    out.address_ratings[Ip("93.184.216.34")] = 2;
    out.name_ratings["by.name.example"] = 6;
    out.name_ratings["comp.lang"] = 9;
    remote_rows->Put(1, RemoteRow("www.example.com", Ip("93.184.216.34")));
    remote_rows->Put(2, RemoteRow("by.name.example", engine::kNameOnlyAddress));
    remote_rows->Put(3, RemoteRow("comp.lang", 0));
    ASSERT_TRUE(Load());
    EXPECT_EQ(tables.GetIDCategory(RemoteID(1)), 2u);
    EXPECT_EQ(tables.GetIDCategory(RemoteID(2)), 6u);
    EXPECT_EQ(tables.GetIDCategory(RemoteID(3)), 9u);
}

TEST_F(IdentityLoadTest, NameWithoutItsNulIsLoggedCutAndWrittenBack) {
    engine::MachineRecord machine{};
    std::memset(machine.name, 'M', sizeof machine.name);
    machine_rows->Put(1, machine);
    engine::UserRecord user{};
    std::memset(user.name, 'u', sizeof user.name);
    user_rows->Put(1, user);
    ASSERT_TRUE(Load());

    EXPECT_EQ(std::string(StoredMachine(1).name), std::string(39, 'M'));
    EXPECT_EQ(std::string(StoredUser(1).name), std::string(15, 'u'));
    const std::string log = LogText();
    size_t lines = 0;
    for (size_t at = log.find("Database corrupt"); at != std::string::npos;
         at = log.find("Database corrupt", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
    uint32_t number = 0;
    EXPECT_TRUE(tables.FindIDByName(engine::IdTable::kMachine, std::string(39, 'm'), &number));
}

TEST_F(IdentityLoadTest, ReadOnlyLoadWritesNothing) {
    engine::MachineRecord machine{};
    std::memset(machine.name, 'M', sizeof machine.name);
    machine_rows->Put(3, machine);
    ASSERT_TRUE(Load(/*read_only=*/true));
    EXPECT_TRUE(machine_rows->opened_read_only);
    EXPECT_EQ(machine_rows->writes, 0);
    EXPECT_NE(LogText().find("Database corrupt"), std::string::npos);
}

TEST_F(IdentityLoadTest, FirstStartCreatesLocalBroadcastButNotReadOnly) {
    ASSERT_TRUE(Load());
    const engine::MachineRecord row = StoredMachine(1);
    EXPECT_STREQ(row.name, "Local Broadcast");
    EXPECT_EQ(row.ip_address, 0xFFFFFFFFu);
    EXPECT_EQ(engine::ToMac(row.mac), Mac("FF-FF-FF-FF-FF-FF"));
    EXPECT_EQ(tables.GetMachineIDCount(), 1u);
    EXPECT_EQ(tables.GetNodeID(0xFFFFFFFF, nullptr, false), MachineID(1));
    EXPECT_EQ(tables.GetNodeID(0, Mac("FF-FF-FF-FF-FF-FF").data(), false), MachineID(1));

    tables.GetNodeID(Ip("10.1.0.2"), nullptr, true);
    uint32_t address = 0;
    EXPECT_TRUE(tables.NextMachineToQuery(&address, nullptr, nullptr));
    EXPECT_EQ(address, Ip("10.1.0.2"));
    EXPECT_FALSE(tables.NextMachineToQuery(&address, nullptr, nullptr))
        << "Local Broadcast is never queried";
}

TEST_F(IdentityLoadTest, ReadOnlyFirstStartCreatesNothing) {
    ASSERT_TRUE(Load(/*read_only=*/true));
    EXPECT_EQ(tables.GetMachineIDCount(), 0u);
    EXPECT_TRUE(machine_rows->rows.empty());
}

std::vector<std::pair<std::string, int>> g_reports;
int32_t RecordReport(const char* text, int32_t type) {
    g_reports.emplace_back(text, type);
    return 0;
}

TEST_F(IdentityLoadTest, FailedOpenReportsMessage5AndStillUpdatesTheRuleMasks) {
    g_reports.clear();
    engine::RegisterStatusCallback(RecordReport);
    machine_rows->fail_open = true;
    bool user_file_asked = false;
    engine::IDTableFileSeam().UserFile = [&](const std::string&) {
        user_file_asked = true;
        return std::make_unique<engine::MemoryIDTableFile<engine::UserRecord>>(user_rows);
    };
    EXPECT_FALSE(Load());
    engine::RegisterStatusCallback(nullptr);

    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].first, "Failed to open ID file");
    EXPECT_EQ(g_reports[0].second, NotifyError);
    EXPECT_EQ(out.rule_mask_cache_clears, 1) << "the rule masks were rebuilt";
    EXPECT_FALSE(user_file_asked) << "the load stops at the first table that fails";
}

TEST_F(IdentityLoadTest, PreloadCountsTakeSitesOfPreloadedCategoriesWithAnAddress) {
    out.preload_categories = {3};
    out.address_ratings[Ip("1.0.0.1")] = 3;
    out.address_ratings[Ip("1.0.0.2")] = 3;
    out.address_ratings[Ip("1.0.0.3")] = 4;
    out.name_ratings["by.name.example"] = 3;
    out.name_ratings["alt.preloaded"] = 3;
    remote_rows->Put(1, RemoteRow("one.example", Ip("1.0.0.1")));  // counted, with a name
    remote_rows->Put(2, RemoteRow("", Ip("1.0.0.2")));             // counted, without a name
    remote_rows->Put(3, RemoteRow("three.example", Ip("1.0.0.3"))); // not a preloaded category
    remote_rows->Put(4, RemoteRow("by.name.example", engine::kNameOnlyAddress));  // no address
    remote_rows->Put(5, RemoteRow("alt.preloaded", 0));             // a news group
    ASSERT_TRUE(Load());
    const engine::PreloadCounts counts = tables.GetPreloadCounts();
    EXPECT_EQ(counts.addresses, 2u);
    EXPECT_EQ(counts.names, 1u);

    // The analysis threads' cache set-up reads the same from the engine's tables.
    engine::ResetIdentities();
    ASSERT_TRUE(engine::Identities().LoadIDTables(dir_.Path(), false));
    const engine::PreloadSiteCalls sites = engine::DefaultPreloadSiteCalls();
    const engine::PreloadSiteCounts engine_counts = sites.PreloadCounts();
    EXPECT_EQ(engine_counts.addresses, 2u);
    EXPECT_EQ(engine_counts.names, 1u);
    EXPECT_EQ(sites.GetRemoteIDCount(), 5u);
    engine::PreloadSite site;
    ASSERT_TRUE(sites.ReadRemoteSite(1, site));
    EXPECT_EQ(site.id, RemoteID(1));
    EXPECT_EQ(site.category, 3u);
    EXPECT_EQ(site.address, Ip("1.0.0.1"));
    EXPECT_EQ(site.name, "one.example");
    ASSERT_TRUE(sites.ReadRemoteSite(4, site));
    EXPECT_EQ(site.address, 0u) << "a site known by name only has no address";
    EXPECT_EQ(site.name, "by.name.example");
    EXPECT_FALSE(sites.ReadRemoteSite(0, site));
    EXPECT_FALSE(sites.ReadRemoteSite(6, site));
    engine::ResetIdentities();
}

TEST_F(IdentityLoadTest, TablesRefuseNumbersBeyondTheirIds) {
    machine_rows->Put(engine::kMaxMachineNumber, MachineRow("LAST", "10.1.255.1"));
    user_rows->Put(engine::kMaxUserNumber, UserRow("last"));
    ASSERT_TRUE(Load());

    EXPECT_EQ(tables.GetNodeID(Ip("10.1.0.7"), nullptr, true), engine::kNoNode);
    EXPECT_EQ(tables.GetIPXNodeID(Mac("02-00-00-00-00-01").data(), 0), engine::kNoNode);
    EXPECT_EQ(tables.GetNodeID(Ip("10.1.255.1"), nullptr, false),
              MachineID(engine::kMaxMachineNumber));
    // The last machine still takes a name; the user beyond the table is left out.
    EXPECT_EQ(tables.SetNodeNames(Ip("10.1.255.1"), nullptr, "bob", "", 0, 0,
                                  engine::user_level::kDomainLogon, false),
              MachineID(engine::kMaxMachineNumber));

    const std::string log = LogText();
    EXPECT_EQ(log.find("MachineID table full"), log.rfind("MachineID table full")) << log;
    EXPECT_NE(log.find("MachineID table full"), std::string::npos) << log;
    EXPECT_NE(log.find("UserID table full"), std::string::npos) << log;
}

}  // namespace
}  // namespace identity_test
