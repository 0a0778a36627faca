// E-mail reports on several threads at once, beside another holder of the report lock that sorts
// by a column of its own as the application performance report does: every report equals the
// same report run alone, and the address book is empty whenever no report holds the lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/reports/mail_entries.h"
#include "engine/reports/report_lock.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_writer.h"
#include "include/console/report_normalizers.h"
#include "platform/fs/file.h"
#include "tests/engine/reports/mail_map_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace reports_test {
namespace {

namespace fs = platform::fs;

class MailReportRaceTest : public ReportRunTest {
  protected:
    MailReportRaceTest() {
        OpenStats({});
        database_ = std::make_unique<MailMapDatabase>(false);
        const char* const users[] = {"ann", "bob", "carl", "dan", "eve", "fay", "gus"};
        for (uint32_t n = 0; n < 60; ++n) {
            const std::string from = std::string(users[n % 7]) + "@in" + std::to_string(n % 3) + ".example";
            const std::string to = std::string(users[(n * 3 + 1) % 7]) + "@out.example";
            const bool incoming = n % 4 == 0;
            const std::string url = incoming ? "FROM:<" + to + ">TO:<" + from + ">TO:<x@" + from.substr(from.find('@') + 1) + ">"
                                             : "FROM:<" + from + ">TO:<" + to + ">";
            database_->AddMail(MailRow(At(1, static_cast<int>(n)), incoming ? kShop : kSales,
                                       incoming ? kPc2 : kNews, url, static_cast<int32_t>(100 + n * 37),
                                       11, 0, "subject " + std::to_string(n)));
        }
        params_.BreakBy = 11;
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
    }
    ~MailReportRaceTest() override { database_.reset(); }

    // One text report of the view; the file is the caller's own.
    std::string Report(uint32_t base_code, uint32_t sort_order, uint32_t flags, const std::string& name) {
        const std::string path = site_.root().ProgramDir() + "/" + name;
        engine::ReportWriter writer;
        if (writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways) !=
            fs::Error::kSuccess) {
            return "cannot write " + path;
        }
        console::ReportParams params = params_;
        params.BaseCode = base_code;
        params.SortOrder = sort_order;
        params.Flags = flags;
        writer.params = params;
        {
            engine::ReportQueryContext context(params);
            console::NormalizeReportParams(&context.params);
            engine::UseTextWriter(context, &writer);
            engine::RunReport(context);
        }
        writer.Release();
        return test_support::ReadFile(path);
    }

    std::unique_ptr<MailMapDatabase> database_;
    test_support::ScopedTimeZone zone_{"UTC0"};
};

struct View {
    uint32_t base_code;
    uint32_t sort_order;
    uint32_t flags;
};

TEST_F(MailReportRaceTest, reports_at_once_equal_their_runs_alone_and_leave_the_book_empty) {
    const View views[] = {{2, 1, 0}, {3, 6, 0x4}, {4, 3, 0x4}, {4, 0, 0x2}};
    std::vector<std::string> alone;
    for (const View& v : views) {
        alone.push_back(Report(v.base_code, v.sort_order, v.flags, "alone.txt"));
        ASSERT_GT(alone.back().size(), 200u);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // The other holder: its sort column and direction stay its own while it holds the lock, and
    // it finds no address book left by a report.
    std::thread other([&] {
        while (!stop.load()) {
            {
                engine::ScopedLock<engine::ReportLockSection> held(engine::ReportLock());
                engine::ReportSharedState& state = engine::SharedReportState(held);
                if (!state.mail_addresses.empty()) failures++;
                state.sort_column = 99;
                state.sort_descending = true;
                std::this_thread::yield();
                if (state.sort_column != 99 || !state.sort_descending) failures++;
            }
            // Room for the reports: the lock is not fair.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<std::thread> runs;
    for (size_t t = 0; t < 4; ++t) {
        runs.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                const size_t i = (t + static_cast<size_t>(round)) % 4;
                const View& v = views[i];
                const std::string name = "run" + std::to_string(t) + ".txt";
                if (Report(v.base_code, v.sort_order, v.flags, name) != alone[i]) failures++;
            }
        });
    }
    for (std::thread& run : runs) run.join();
    stop = true;
    other.join();
    EXPECT_EQ(failures.load(), 0);
    engine::ScopedLock<engine::ReportLockSection> held(engine::ReportLock());
    EXPECT_TRUE(engine::SharedReportState(held).mail_addresses.empty());
}

}  // namespace
}  // namespace reports_test
