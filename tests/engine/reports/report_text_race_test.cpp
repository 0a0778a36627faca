// Node tables of text reports sorted on several threads at once, each by its own column: the
// sorts share their column and direction under the report lock, so every table comes out in the
// order it asked for.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/reports/report_text_fixture.h"

namespace reports_test {
namespace {

constexpr uint32_t kMachines = 150;
constexpr int kRounds = 12;

// Machines whose addresses fall as their numbers rise: by address and by id the table runs in
// opposite orders.
class NodeTableRaceTest : public TextFilesTest {
  protected:
    NodeTableRaceTest()
        : machines_(std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>()),
          remotes_(std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>()),
          users_(std::make_shared<engine::MemoryIDTable<engine::UserRecord>>()) {
        std::vector<StatsRecord> records;
        for (uint32_t n = 1; n <= kMachines; ++n) {
            engine::MachineRecord row{};
            char name[16];
            std::snprintf(name, sizeof name, "M%03u", n);
            engine::SetRowName(row.name, name);
            row.ip_address = htonl(0x0A000000 + (kMachines + 1 - n) * 7);
            machines_->Put(n, row);
            records.push_back(Record(n, kShop, 1, 1, kTcp, 80, At(0, 60)));
        }
        engine::RemoteRecord site{};
        engine::SetRowName(site.name, "www.example.com");
        site.address = inet_addr("93.184.216.34");
        remotes_->Put(1, site);
        engine::IDTableFileSeam() = engine::IDTableFileCalls{
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::RemoteRecord>>(remotes_);
            },
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::MachineRecord>>(machines_);
            },
            [this](const std::string&) {
                return std::make_unique<engine::MemoryIDTableFile<engine::UserRecord>>(users_);
            },
        };
        engine::ResetIdentities();
        EXPECT_TRUE(engine::Identities().LoadIDTables(site_.root().ProgramDir(), false));
        OpenStats(records);
        params_.BreakBy = 3;
    }

    // The machine numbers of a node table sorted by `sort_order`, written to `path`.
    std::vector<uint32_t> Table(uint32_t sort_order, const std::string& path) const {
        console::ReportParams params = params_;
        params.SortOrder = sort_order;
        engine::ReportWriter writer;
        writer.params = params;
        writer.mode = engine::kReportModeText;
        if (writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead,
                               fs::Disposition::kCreateAlways) != fs::Error::kSuccess) {
            return {};
        }
        ReportQueryContext context(params);
        context.writer = &writer;
        engine::RunReport(context);
        writer.Release();
        std::vector<uint32_t> numbers;
        std::istringstream in(test_support::ReadFile(path));
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            unsigned n = 0;
            if (line.size() > 42 && std::sscanf(line.c_str() + 40, "[M%u]", &n) == 1) numbers.push_back(n);
        }
        return numbers;
    }

    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machines_;
    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> remotes_;
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> users_;
};

TEST_F(NodeTableRaceTest, ConcurrentSortsEachKeepTheirOwnOrder) {
    // Machine 5 is in the site's node-filter group, which reports leave out.
    std::vector<uint32_t> by_id;
    for (uint32_t n = 1; n <= kMachines; ++n) {
        if (n != 5) by_id.push_back(n);
    }
    const std::vector<uint32_t> by_address(by_id.rbegin(), by_id.rend());

    const std::string dir = site_.root().ProgramDir();
    std::vector<std::vector<uint32_t>> address_tables(kRounds);
    std::vector<std::vector<uint32_t>> id_tables(kRounds);
    std::thread address_thread([&] {
        for (int r = 0; r < kRounds; ++r) address_tables[r] = Table(0, dir + "/by_address.txt");
    });
    std::thread id_thread([&] {
        for (int r = 0; r < kRounds; ++r) id_tables[r] = Table(4, dir + "/by_id.txt");
    });
    address_thread.join();
    id_thread.join();
    for (int r = 0; r < kRounds; ++r) {
        EXPECT_EQ(address_tables[r], by_address) << "round " << r;
        EXPECT_EQ(id_tables[r], by_id) << "round " << r;
    }
}

}  // namespace
}  // namespace reports_test
