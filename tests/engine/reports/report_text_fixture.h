#pragma once
// Text report runs for the tests: a statistics file of the test's own, a text-mode writer on a
// new file, and the bytes it wrote; and a site of three machines for the node table whose
// addresses, MACs, names and card makers each sort in another order.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/identity/identity_tables.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_writer.h"
#include "engine/storage/id_table_file.h"
#include "engine/storage/memory_id_table_file.h"
#include "platform/fs/file_system.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/services/time_zone.h"
#include "tests/support/temp_dir.h"

namespace reports_test {

namespace fs = platform::fs;
using engine::ReportQueryContext;
using engine::ReportWriter;
using engine_test::Utc;

inline constexpr uint16_t kTcp = 4;
inline constexpr uint16_t kUnnamedPort = 443;  // no traffic type: the site's category counts

// A line of a text report: the texts as given, then CRLF.
inline std::string Line(const std::string& text) { return text + "\r\n"; }

// A text padded with blanks to `width` (left-aligned), as "%-Ns" writes it.
inline std::string Left(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
inline std::string Right(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

inline StatsRecord Rated(EndpointID node, EndpointID site, uint32_t time) {
    return Record(node, site, 100, 2000, kTcp, kUnnamedPort, time);
}

class TextFilesTest : public ReportRunTest {
  protected:
    TextFilesTest() {
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.BreakBy = 2;
        params_.ColorBy = 1;
        params_.Options = 0x10000;  // no events
        output_ = site_.root().ProgramDir() + "/report.txt";
    }

    // Runs params_ as a scheduled report does: a text-mode writer on a new file. The file's
    // bytes.
    std::string Written(engine::ReportWriter* keep = nullptr) {
        ReportWriter writer;
        writer.params = params_;
        writer.mode = engine::kReportModeText;
        EXPECT_EQ(writer.output.Open(output_, fs::Access::kWrite, fs::Share::kRead,
                                     fs::Disposition::kCreateAlways),
                  fs::Error::kSuccess);
        console::ReportParams params = params_;
        ReportQueryContext context(params);
        context.writer = &writer;
        engine::RunReport(context);
        writer.Release();
        if (keep != nullptr) {
            keep->rows_written = writer.rows_written;
            keep->bar_width = writer.bar_width;
        }
        return test_support::ReadFile(output_);
    }

    // The lines of the written file, without their CRLF.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::istringstream in(Written());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    engine_test::ScopedTimeZone zone_{engine_test::kBerlin};
    std::string output_;
};

// The node table's own site: three machines whose addresses, MACs, names and makers each sort
// differently.
class NodeTableTest : public TextFilesTest {
  protected:
    NodeTableTest()
        : machines_(std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>()),
          remotes_(std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>()),
          users_(std::make_shared<engine::MemoryIDTable<engine::UserRecord>>()) {
        machines_->Put(1, Machine("ALPHA", "10.0.0.10", {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56}));
        machines_->Put(2, Machine("bravo", "10.0.0.9", {0x00, 0x10, 0x5A, 0x00, 0x00, 0x01}));
        machines_->Put(3, Machine("Charlie", "10.0.0.200", {0x00, 0x01, 0x02, 0x00, 0x00, 0x02}));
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
        site_.root().WriteProgramFile("advendor.ini",
                                      "[List: MAC Vendor]\r\n00A0C9=Zeta Cards\r\n00105A=alpha net\r\n");
        OpenStats({Record(1, kShop, 1, 1, kTcp, 80, At(0, 60)), Record(2, kShop, 1, 1, kTcp, 80, At(0, 60)),
                   Record(3, kShop, 1, 1, kTcp, 80, At(0, 60))});
        params_.BreakBy = 3;
    }

    static engine::MachineRecord Machine(const char* name, const char* address,
                                         std::array<uint8_t, 6> mac) {
        engine::MachineRecord row{};
        engine::SetRowName(row.name, name);
        row.ip_address = inet_addr(address);
        std::copy(mac.begin(), mac.end(), row.mac);
        return row;
    }

    // The names of the rows, in the order written.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        const std::vector<std::string> lines = Lines();
        for (size_t i = 1; i < lines.size(); ++i) {
            std::string name = lines[i].substr(40, 20);
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(name);
        }
        return names;
    }

    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machines_;
    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> remotes_;
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> users_;
};

}  // namespace reports_test
