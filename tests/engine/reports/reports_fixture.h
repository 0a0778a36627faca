#pragma once
// A small site for the report tests, in a machine root of its own with the program directory as
// the current directory: named machines, users and sites in the engine's identity tables, three
// user groups in the settings file, four traffic types and three rated categories.
//
//   machines  1 SALES (10.1.0.1)       group Sales team (0x7FFF0001)
//             2 ACCOUNTING (10.1.0.2)  group Office (0x7FFF0002), users 1 JOHN and 2 mary
//             3 PC2 (10.1.0.3)         group Sales team
//             4 Lab (10.1.0.4)         in no group
//             5 Kiosk (10.1.0.5)       in the node-filter group 0x7FFFFFFF
//             6 Spare (no address)     in no group
//   sites     1 www.example.com   category 7 "Shopping" (rated 3)
//             2 news.example.org  category 9 "News" (rated 2)
//             3 203.0.113.5 (no name), category 0
//   traffic   0 All; 1 Web (TCP 80, category 12 "Web", rated 1); 2 Mail (TCP 25, no category);
//             3 IPX (types 6 and 7)

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/identity/endpoint_id.h"
#include "engine/storage/memory_id_table_file.h"
#include "include/console/report_params.h"
#include "include/records/stats_record.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace reports_test {

using engine::EndpointID;
using records::StatsRecord;

inline constexpr EndpointID kSales = 0x00000001;
inline constexpr EndpointID kJohnOnAccounting = 0x00010002;
inline constexpr EndpointID kMaryOnAccounting = 0x00020002;
inline constexpr EndpointID kAccounting = 0x00000002;
inline constexpr EndpointID kPc2 = 0x00000003;
inline constexpr EndpointID kLab = 0x00000004;
inline constexpr EndpointID kKiosk = 0x00000005;
inline constexpr EndpointID kSpare = 0x00000006;
inline constexpr EndpointID kShop = 0x80000001;
inline constexpr EndpointID kNews = 0x80000002;
inline constexpr EndpointID kBareSite = 0x80000003;
inline constexpr EndpointID kUnknownSite = 0x80000063;
inline constexpr EndpointID kSalesTeam = 0x7FFF0001;
inline constexpr EndpointID kOffice = 0x7FFF0002;
inline constexpr EndpointID kNodeFilter = 0x7FFFFFFF;

inline constexpr uint32_t kShopCategory = 7;
inline constexpr uint32_t kNewsCategory = 9;
inline constexpr uint32_t kWebCategory = 12;

inline constexpr uint32_t kTypeAll = 0;
inline constexpr uint32_t kTypeWeb = 1;
inline constexpr uint32_t kTypeMail = 2;
inline constexpr uint32_t kTypeIpx = 3;

inline constexpr uint32_t kSomeTime = 1000000800;  // a slice start with 900-second slices

// A record of `type` and `subtype` between two ends.
StatsRecord Record(EndpointID id1, EndpointID id2, int32_t volume1 = 100, int32_t volume2 = 2000,
                   uint16_t type = 4, uint16_t subtype = 80, uint32_t time = kSomeTime + 60);

// The site above, set up for the whole test.
class SiteFixture {
  public:
    SiteFixture();
    ~SiteFixture();
    SiteFixture(const SiteFixture&) = delete;
    SiteFixture& operator=(const SiteFixture&) = delete;

    const test_support::ScopedMachineRoot& root() const { return root_; }

  private:
    test_support::ScopedMachineRoot root_;
    test_support::ScopedCurrentDirectory current_directory_{root_.ProgramDir()};
    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> remote_rows_;
    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machine_rows_;
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> user_rows_;
};

class ReportsTest : public ::testing::Test {
  protected:
    SiteFixture site_;
    console::ReportParams params_;
};

}  // namespace reports_test
