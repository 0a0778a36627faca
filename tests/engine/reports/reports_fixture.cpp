#include "tests/engine/reports/reports_fixture.h"

#include <arpa/inet.h>

#include <map>
#include <string>

#include "engine/categories/category_table.h"
#include "engine/core/engine_settings.h"
#include "engine/identity/identity_records.h"
#include "engine/identity/identity_tables.h"
#include "engine/netmap/traffic_types.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/storage/display_name_cache.h"
#include "engine/storage/id_table_file.h"
#include "engine/storage/site_rating_seam.h"

namespace reports_test {
namespace {

constexpr char kSettings[] =
    "[UserGroups]\r\n7fff0001=\r\n7fff0002=\r\n7fffffff=\r\n"
    "[UserGroup7fff0001]\r\nName=Sales team\r\nUsers=1,3,\r\nnUsers=2\r\n"
    "[UserGroup7fff0002]\r\nName=Office\r\nUsers=2,\r\nnUsers=1\r\n"
    "[UserGroup7fffffff]\r\nName=Filtered\r\nUsers=5,\r\nnUsers=1\r\n"
    "[Categories]\r\n0=Other\r\n7=Shopping\r\n9=News\r\n12=Web\r\n";

constexpr const char* kTrafficLines[] = {
    "0=All,C0C0C0,0,00000000:00000000",
    "1=Web,FF0000,12,00040050",
    "2=Mail,00FF00,0,00040019",
    "3=IPX,0000FF,0,00060000:FFFF0000 00070000:FFFF0000",
};

engine::MachineRecord Machine(const char* name, const char* address) {
    engine::MachineRecord row{};
    engine::SetRowName(row.name, name);
    row.ip_address = address != nullptr ? inet_addr(address) : 0;
    row.mac[0] = 0x00;
    row.mac[1] = 0xA0;
    row.mac[5] = static_cast<uint8_t>(name[0]);
    return row;
}

engine::RemoteRecord Site(const char* name, const char* address) {
    engine::RemoteRecord row{};
    engine::SetRowName(row.name, name);
    row.address = inet_addr(address);
    return row;
}

engine::UserRecord User(const char* name) {
    engine::UserRecord row{};
    engine::SetRowName(row.name, name);
    return row;
}

}  // namespace

StatsRecord Record(EndpointID id1, EndpointID id2, int32_t volume1, int32_t volume2,
                   uint16_t type, uint16_t subtype, uint32_t time) {
    StatsRecord r{};
    r.id1 = id1;
    r.id2 = id2;
    r.volume1 = volume1;
    r.volume2 = volume2;
    r.time = time;
    r.type = type;
    r.subtype = subtype;
    r.data_bytes = 1000;
    r.overhead_bytes = 60;
    r.frames1 = 3;
    r.frames2 = 4;
    return r;
}

SiteFixture::SiteFixture()
    : remote_rows_(std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>()),
      machine_rows_(std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>()),
      user_rows_(std::make_shared<engine::MemoryIDTable<engine::UserRecord>>()) {
    root_.WriteSettings(kSettings);
    engine::ResetSettings();

    machine_rows_->Put(1, Machine("SALES", "10.1.0.1"));
    machine_rows_->Put(2, Machine("ACCOUNTING", "10.1.0.2"));
    machine_rows_->Put(3, Machine("PC2", "10.1.0.3"));
    machine_rows_->Put(4, Machine("Lab", "10.1.0.4"));
    machine_rows_->Put(5, Machine("Kiosk", "10.1.0.5"));
    machine_rows_->Put(6, Machine("Spare", nullptr));
    user_rows_->Put(1, User("JOHN"));
    user_rows_->Put(2, User("mary"));
    remote_rows_->Put(1, Site("www.example.com", "93.184.216.34"));
    remote_rows_->Put(2, Site("news.example.org", "198.51.100.7"));
    remote_rows_->Put(3, Site("", "203.0.113.5"));

    const std::map<uint32_t, uint32_t> categories = {
        {inet_addr("93.184.216.34"), kShopCategory},
        {inet_addr("198.51.100.7"), kNewsCategory},
    };
    engine::SiteRatingSeam().LookupSiteCategory = [categories](uint32_t address,
                                                               uint32_t* category,
                                                               std::string_view) {
        const auto it = categories.find(address);
        *category = it == categories.end() ? 0 : it->second;
        return it != categories.end();
    };
    engine::IDTableFileSeam() = engine::IDTableFileCalls{
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::RemoteRecord>>(remote_rows_);
        },
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::MachineRecord>>(
                machine_rows_);
        },
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::UserRecord>>(user_rows_);
        },
    };
    engine::ResetIdentities();
    EXPECT_TRUE(engine::Identities().LoadIDTables(root_.ProgramDir(), false));

    engine::TrafficTypeTable& types = engine::TheTrafficTypes();
    types.Clear();
    for (const char* line : kTrafficLines) EXPECT_TRUE(types.ParseLine(line)) << line;

    // The engine's category table is filled once per process: every test writes the same
    // [Categories], and the levels are set again each time.
    engine::CategoryTable& table = engine::EngineCategoryTable();
    EXPECT_TRUE(table.Load(root_.SettingsFile()));
    for (uint32_t n = 0; n < 128; ++n) table.SetRating(n, 0);
    table.SetRating(kShopCategory, 3);
    table.SetRating(kNewsCategory, 2);
    table.SetRating(kWebCategory, 1);
}

SiteFixture::~SiteFixture() {
    engine::LoadTrafficTypes("");
    engine::ResetIdentities();
    engine::IDTableFileSeam() = engine::DefaultIDTableFileCalls();
    engine::SiteRatingSeam() = engine::DefaultSiteRatingCalls();
    engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
    engine::DisplayNameSeam() = engine::DefaultDisplayNameCalls();
    engine::ResetSettings();
}

}  // namespace reports_test
