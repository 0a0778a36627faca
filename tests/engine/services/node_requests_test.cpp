// GetNodeList and SetNodeInfo over loopback, against the engine's identity tables (rows kept in
// memory), its site ratings files and a fake clock: the machines changed after a time byte for
// byte, the node-filter flag, and names and categories set by hand.

#include <arpa/inet.h>

#include <map>
#include <memory>
#include <string>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_records.h"
#include "engine/identity/identity_tables.h"
#include "engine/ratings/site_ratings.h"
#include "engine/storage/id_table_file.h"
#include "engine/storage/memory_id_table_file.h"
#include "include/records/ratings_file.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetNodeList = 7;
constexpr std::uint16_t kSetNodeInfo = 18;

constexpr std::uint32_t kStart = 978307200;  // the fake clock's start

constexpr std::uint32_t kSales = 0x00000001;
constexpr std::uint32_t kMaryOnAccounting = 0x00010002;
constexpr std::uint32_t kKiosk = 0x00000003;
constexpr std::uint32_t kNews = 0x80000001;
constexpr std::uint32_t kShop = 0x80000002;

// Machines 1 Sales, 2 ACCOUNTING (last user 1, mary), 3 Kiosk (in the node-filter group); sites
// 1 news.example.org and 2 www.example.com, neither rated.
class NodeRequestsTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        machine_root_.WriteSettings(
            "[UserGroups]\r\n7fffffff=\r\n"
            "[UserGroup7fffffff]\r\nName=Filtered\r\nUsers=3,\r\nnUsers=1\r\n");
        engine::ForgetTimeNow();
        engine::CategoryLookupSeam().ResolveCategory = [](std::uint32_t category) { return category; };
        ASSERT_TRUE(engine::Ratings().LoadRatingsFiles(Database()));

        machines_->Put(1, Machine("Sales", "10.1.0.1", 0));
        machines_->Put(2, Machine("ACCOUNTING", "10.1.0.2", 1));
        machines_->Put(3, Machine("Kiosk", "10.1.0.3", 0));
        engine::UserRecord mary{};
        engine::SetRowName(mary.name, "mary");
        users_->Put(1, mary);
        sites_->Put(1, Site("news.example.org", "198.51.100.7"));
        sites_->Put(2, Site("www.example.com", "93.184.216.34"));
        engine::IDTableFileSeam() = engine::IDTableFileCalls{
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::RemoteRecord>>(sites_);
            },
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::MachineRecord>>(machines_);
            },
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::UserRecord>>(users_);
            },
        };
        engine::ResetIdentities();
        ASSERT_TRUE(engine::Identities().LoadIDTables(machine_root_.ProgramDir(), false));
    }

    void TearDown() override {
        RequestsTest::TearDown();
        engine::ResetIdentities();
        engine::IDTableFileSeam() = engine::DefaultIDTableFileCalls();
        engine::CategoryLookupSeam() = engine::DefaultCategoryLookupCalls();
        engine::Ratings().Close();
        engine::ForgetTimeNow();
    }

    static engine::MachineRecord Machine(const char* name, const char* address, std::uint32_t user) {
        engine::MachineRecord row{};
        engine::SetRowName(row.name, name);
        row.ip_address = inet_addr(address);
        row.mac[5] = static_cast<std::uint8_t>(name[0]);
        row.last_user = user;
        return row;
    }

    static engine::RemoteRecord Site(const char* name, const char* address) {
        engine::RemoteRecord row{};
        engine::SetRowName(row.name, name);
        row.address = inet_addr(address);
        return row;
    }

    std::string Database() const { return machine_root_.ProgramDir() + "/VTLDBASE"; }

    std::string MachineName(std::uint32_t id) const {
        char user[16] = {};
        char machine[40] = {};
        engine::Identities().GetIDNames(id, user, sizeof user, machine, sizeof machine);
        return machine;
    }

    void Advance(int seconds) { clock_->Advance(seconds * platform::runtime::kTicksPerSecond); }

    std::shared_ptr<platform::runtime::FakeClock> clock_ = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> sites_ =
        std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machines_ =
        std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> users_ =
        std::make_shared<engine::MemoryIDTable<engine::UserRecord>>();
};

TEST_F(NodeRequestsTest, GetNodeListWantsExactlyFourBytes) {
    EXPECT_EQ(Exchange(kGetNodeList, Bytes(3, 0), 1), ErrorReply(2, "1"));
    EXPECT_EQ(Exchange(kGetNodeList, Bytes(5, 0), 1), ErrorReply(2, "1"));
}

TEST_F(NodeRequestsTest, GetNodeListListsTheMachinesChangedAfterTheTimeByteForByte) {
    // Loaded at the start; nothing changed after it.
    EXPECT_EQ(Exchange(kGetNodeList, U32Le(kStart), 1),
              Reply(2, Text(Hex(kStart, ':') + "0:", false)) + Reply(3, {}));

    Advance(10);
    ASSERT_EQ(engine::Identities().SetMachineName(kMaryOnAccounting, "Accounts"), 1);
    Advance(10);
    ASSERT_EQ(engine::Identities().SetMachineName(kKiosk, "Kiosk two"), 1);
    EXPECT_EQ(Exchange(kGetNodeList, U32Le(kStart + 5), 0x30),
              Reply(0x31, Text(Hex(kStart + 20, ':') + "2:", false) +
                               Text("10002=0,10.1.0.2;mary [Accounts]") +
                               Text("3=1,10.1.0.3;[Kiosk two]")) +
                  Reply(0x32, {}));

    EXPECT_EQ(Exchange(kGetNodeList, U32Le(0), 0x40),
              Reply(0x41, Text(Hex(kStart + 20, ':') + "3:", false) + Text("1=0,10.1.0.1;[Sales]") +
                               Text("10002=0,10.1.0.2;mary [Accounts]") +
                               Text("3=1,10.1.0.3;[Kiosk two]")) +
                  Reply(0x42, {}));
}

TEST_F(NodeRequestsTest, GetNodeListStartsAFrameWhereAnItemMightNotFit) {
    // Enough machines with long names to fill frames: every frame break lies before an item of
    // a machine, and the names arrive whole.
    for (std::uint32_t n = 4; n <= 90; ++n) {
        const std::string name = "Workstation " + std::to_string(n) + " floor one";
        engine::MachineRecord row = Machine(name.c_str(), ("10.2.0." + std::to_string(n)).c_str(), 0);
        row.mac[4] = static_cast<std::uint8_t>(n);
        machines_->Put(n, row);
    }
    engine::ResetIdentities();
    ASSERT_TRUE(engine::Identities().LoadIDTables(machine_root_.ProgramDir(), false));
    const std::vector<Bytes> frames = ReplyFrames(Exchange(kGetNodeList, U32Le(0)), 2);
    ASSERT_GT(frames.size(), 1u);
    Bytes expected = Text(Hex(kStart, ':') + "5A:", false) + Text("1=0,10.1.0.1;[Sales]") +
                     Text("10002=0,10.1.0.2;mary [Accounting]") + Text("3=1,10.1.0.3;[Kiosk]");
    for (std::uint32_t n = 4; n <= 90; ++n) {
        expected = expected + Text(Hex(n, '=') + "0,10.2.0." + std::to_string(n) + ";[Workstation " +
                                   std::to_string(n) + " floor one]");
    }
    EXPECT_EQ(Joined(frames), expected);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        // Each frame but the last was sent because fewer bytes were left than the next item of
        // a machine needs: the id 9, the flag 9, the address 16, the name 64.
        const std::size_t left = console::kReplyDataLimit - frames[i].size();
        const Bytes& next = frames[i + 1];
        const char last = static_cast<char>(frames[i].back());
        std::size_t needed = 9;  // after a name or the count: the next id
        if (last == ',') needed = 16;
        if (last == ';') needed = 64;
        EXPECT_LT(left, needed) << i;
        EXPECT_FALSE(next.empty());
    }
}

TEST_F(NodeRequestsTest, SetNodeInfoSetsASiteCategoryAndKeepsItsNameWhenNoneIsGiven) {
    EXPECT_EQ(Exchange(kSetNodeInfo, Text("80000001,2,"), 5), Reply(6, U32Le(1)) + Reply(7, {}));
    EXPECT_EQ(engine::Identities().GetIDCategory(kNews), 2u);
    EXPECT_EQ(MachineName(kNews), "news.example.org");

    engine::Ratings().Close();
    records::RatingsFile rtu;
    ASSERT_TRUE(rtu.Open(Database() + ".RTU", false));
    EXPECT_EQ(rtu.ReadSites(), (std::vector<records::SiteRating>{{"news.example.org", 2}}));
}

TEST_F(NodeRequestsTest, ACategoryAbove255IsRefusedAfterTheNameIsStored) {
    EXPECT_EQ(Exchange(kSetNodeInfo, Text("80000002,100,Shop."), 5), ErrorReply(6, "1"));
    EXPECT_EQ(MachineName(kShop), "Shop.");
    EXPECT_EQ(engine::Identities().GetIDCategory(kShop), 0u);
}

TEST_F(NodeRequestsTest, ARenamedMachineIsFoundByItsNewName) {
    EXPECT_EQ(Exchange(kSetNodeInfo, Text("1,0,Front desk."), 5), Reply(6, U32Le(1)) + Reply(7, {}));
    std::uint32_t number = 0;
    EXPECT_TRUE(engine::Identities().FindIDByName(engine::IdTable::kMachine, "front desk", &number));
    EXPECT_EQ(number, 1u);
    EXPECT_FALSE(engine::Identities().FindIDByName(engine::IdTable::kMachine, "Sales", &number));
    // A machine that is not known: the store's 0.
    EXPECT_EQ(Exchange(kSetNodeInfo, Text("63,0,Nobody."), 8), Reply(9, U32Le(0)) + Reply(10, {}));
    // No name part at all: nothing to store, the reply stays 1.
    EXPECT_EQ(Exchange(kSetNodeInfo, Text("1,0"), 11), Reply(12, U32Le(1)) + Reply(13, {}));
    EXPECT_EQ(MachineName(kSales), "Front desk.");
}

TEST_F(NodeRequestsTest, MalformedNodeInfoIsError1AndStoresNothing) {
    const Bytes cases[] = {
        {},
        Text("1", false),
        Text("1,2", false),
        Text("1,2,Renamed", false),  // the name without its NUL
    };
    for (const Bytes& data : cases) {
        EXPECT_EQ(Exchange(kSetNodeInfo, data, 5), ErrorReply(6, "1"))
            << std::string(data.begin(), data.end());
    }
    EXPECT_EQ(MachineName(kSales), "Sales");
}

}  // namespace
}  // namespace engine_test
