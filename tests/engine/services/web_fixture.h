#pragma once
// The engine's web operations over a test machine root: the program directory (the current
// directory, as the engine runs) with fixture templates, user groups and group passwords; the
// database object over a VTLDBASE.VR whose header holds the digest of "secret"; identity tables
// kept in memory; the engine's temporary directory; the engine log in the machine root; a fake
// clock in UTC.

#include <arpa/inet.h>

#include <memory>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_records.h"
#include "engine/identity/identity_tables.h"
#include "engine/services/login_guesses.h"
#include "engine/services/web_login_list.h"
#include "engine/storage/engine_database.h"
#include "engine/storage/id_table_file.h"
#include "engine/storage/memory_id_table_file.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "include/password/password_digest.h"
#include "include/web_rpc/web_report_rpc.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/machine_root.h"
#include "tests/support/time_zone.h"

namespace engine_test {

inline constexpr std::uint32_t kSalesGroup = 0x7FFF0002;  // password "gpass", machines 1 and 2
inline constexpr std::uint32_t kMarkupGroup = 0x7FFF0003;
inline constexpr std::uint32_t kFullAccess = 0xFFFFFFFF;
inline constexpr std::uint32_t kKnownSite = 0x80000001;  // www.example.com, 93.184.216.34

class WebServicesTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        engine::Settings().ProgramDirectory = machine_root_.ProgramDir();
        engine::SetEngineLogPath(machine_root_.ProgramDir() + "/vtldata.log");
        ASSERT_TRUE(engine::MakeEngineTempDirectory());
        engine::ForgetTimeNow();
        engine::TheWebLoginList().Clear();
        engine::TheWebLoginList().SetIdleLimit(engine::kDefaultWebLoginIdle);
        engine::ForgetLoginGuesses();
        machine_root_.WriteSettings(
            "[UserGroups]\r\n7fff0002=\r\n7fff0003=\r\n7fffffff=\r\n"
            "[UserGroup7fff0002]\r\nName=Sales\r\nUsers=1,2,\r\nnUsers=2\r\n"
            "[UserGroup7fff0003]\r\nName=<b>&Co\r\n"
            "[UserGroup7fffffff]\r\nName=Filtered\r\nUsers=3,\r\nnUsers=1\r\n");
        WriteGroupPasswords();

        ASSERT_TRUE(connections_.Init(8));
        tables_.Add(connections_);
        engine::EngineDatabase& db = engine::TheEngineDatabase();
        db.SetTimeInterval(900);
        db.AttachTables(&tables_, &connections_);
        ASSERT_EQ(db.OpenStatsFile(machine_root_.ProgramDir() + "/VTLDBASE.VR", "secret", false),
                  engine::StatsFileOpen::kOpen);

        machines_->Put(1, Machine("Zeta", "10.1.0.1"));
        machines_->Put(2, Machine("alpha", "10.1.0.2"));
        machines_->Put(3, Machine("Kiosk", "10.1.0.3"));
        machines_->Put(4, Machine("<script>x</script>", "10.1.0.4"));
        machines_->Put(5, Machine("Beta", "10.1.0.5"));
        engine::RemoteRecord site{};
        engine::SetRowName(site.name, "www.example.com");
        site.address = inet_addr("93.184.216.34");
        sites_->Put(1, site);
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
        engine::TheWebLoginList().Clear();
        engine::ResetIdentities();
        engine::IDTableFileSeam() = engine::DefaultIDTableFileCalls();
        engine::EngineDatabase& db = engine::TheEngineDatabase();
        db.CloseStatsFile();
        db.AttachTables(nullptr, nullptr);
        engine::ForgetTimeNow();
        engine::ResetSettings();
    }

    static engine::MachineRecord Machine(const char* name, const char* address) {
        engine::MachineRecord row{};
        engine::SetRowName(row.name, name);
        row.ip_address = inet_addr(address);
        row.mac[5] = static_cast<std::uint8_t>(name[1]);
        return row;
    }

    // vtldbase.vrt: the global read-only access ("viewer") and group Sales ("gpass").
    void WriteGroupPasswords() {
        std::string file;
        for (const auto& [group, text] :
             {std::pair<std::uint32_t, const char*>{0, "viewer"}, {kSalesGroup, "gpass"}}) {
            const password::Digest d = password::PasswordDigest(text);
            for (const std::uint32_t v : {group, d.low, d.high}) {
                for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i)));
            }
        }
        machine_root_.WriteProgramFile("vtldbase.vrt", file);
    }

    std::string Template(const std::string& name, const std::string& text) {
        return machine_root_.WriteProgramFile(name, text);
    }

    // The page file a result names, and that it lies in `folder`: the engine's temporary
    // directory where the operations write it, the page folder once a call has handed it over.
    std::string PageOf(const web_rpc::Page& page,
                       const std::string& folder = engine::EngineTempDirectory()) {
        const std::string path = web_rpc::PageText(page);
        EXPECT_EQ(path.rfind(folder + "/vtl", 0), 0u) << path;
        return test_support::ReadFile(path);
    }

    std::string EngineLog() const {
        return test_support::ReadFile(machine_root_.ProgramDir() + "/vtldata.log");
    }

    test_support::ScopedTimeZone utc_{"UTC"};
    // 2001-01-01 00:00:00 UTC.
    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    test_support::ScopedCurrentDirectory current_directory_{machine_root_.ProgramDir()};
    engine::ConnectionTable connections_;
    engine::ConnectionTableList tables_;
    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> sites_ =
        std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machines_ =
        std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> users_ =
        std::make_shared<engine::MemoryIDTable<engine::UserRecord>>();
};

}  // namespace engine_test
