// Report runs on several threads at once: each maps the one statistics file for itself, draws
// a serial number and classifies its own copy of the records, while the group, identity,
// traffic-type and category tables are shared. Every serial is drawn once, every verdict (and
// every group put in place of a machine) is what a run on one thread gives, and the file stays
// as it was. Runs that hold the report lock change its shared state one at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/reports/report_lock.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/stats_filter.h"
#include "platform/fs/file.h"
#include "platform/fs/mapped_view.h"
#include "tests/engine/reports/reports_fixture.h"
#include "tests/support/temp_dir.h"

namespace reports_test {
namespace {

namespace fs = platform::fs;
using engine::ReportQueryContext;

constexpr int kThreads = 6;
constexpr int kRunsPerThread = 8;
constexpr uint32_t kRecords = 3000;

std::vector<StatsRecord> MixedRecords() {
    const EndpointID locals[] = {kSales, kJohnOnAccounting, kMaryOnAccounting, kPc2,
                                 kLab,   kKiosk,            kSpare};
    const EndpointID remotes[] = {kShop, kNews, kBareSite, kUnknownSite};
    const uint16_t ports[] = {80, 25, 53, 0x451};
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    std::vector<StatsRecord> records;
    for (uint32_t i = 0; i < kRecords; ++i) {
        const EndpointID a = locals[next() % 7];
        const EndpointID b = next() % 3 == 0 ? locals[next() % 7] : remotes[next() % 4];
        const uint16_t port = ports[next() % 4];
        const uint16_t type = port == 0x451 ? 6 : (port == 53 ? 5 : 4);
        records.push_back(Record(a, b, static_cast<int32_t>(next() % 5000),
                                 static_cast<int32_t>(next() % 5000), type, port,
                                 kSomeTime + i / 10));
    }
    return records;
}

std::string FileBytes(const std::vector<StatsRecord>& records) {
    std::string bytes(52, '\0');
    std::memcpy(bytes.data(), "VTLRDBMF ver-04", 15);
    for (const StatsRecord& r : records) {
        const auto b = records::EncodeStatsRecord(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

void SetParams(console::ReportParams& p) {
    p.Flags = 0x8 | 0x80;  // by group; the category filter inverted
    p.TrafficKind = 4;
    p.TrafficValue = kNewsCategory;
    p.NodeCount = 2;
    p.NodeIds = {kSalesTeam, kOffice};
}

// One run over `records`: the verdicts it keeps, and the records as it leaves them.
std::vector<bool> Classify(StatsRecord* records, uint32_t count, uint32_t* serial) {
    console::ReportParams params;
    SetParams(params);
    ReportQueryContext context(params);
    engine::StartReportRun(context);
    *serial = context.serial;
    std::vector<bool> verdicts;
    for (uint32_t i = 0; i < count; ++i) {
        verdicts.push_back(engine::FilterStatsRecord(context, records[i]));
    }
    return verdicts;
}

using ReportsRaceTest = ReportsTest;

TEST_F(ReportsRaceTest, ConcurrentRunsDrawUniqueSerialsAndClassifyAsOneRunDoes) {
    const std::vector<StatsRecord> source = MixedRecords();
    const std::string path = site_.root().WriteProgramFile("VTLDBASE.VR", FileBytes(source));
    const std::string before = test_support::ReadFile(path);

    std::vector<StatsRecord> reference_records = source;
    uint32_t reference_serial = 0;
    const std::vector<bool> reference =
        Classify(reference_records.data(), kRecords, &reference_serial);
    const size_t accepted = static_cast<size_t>(std::count(reference.begin(), reference.end(), true));
    ASSERT_GT(accepted, kRecords / 20) << "the mix must keep some records";
    ASSERT_LT(accepted, kRecords - kRecords / 20) << "and reject some";

    std::mutex lock;
    std::vector<uint32_t> serials = {reference_serial};
    int mismatches = 0;
    int failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int run = 0; run < kRunsPerThread; ++run) {
                fs::File file;
                fs::MappedView view;
                if (!fs::Succeeded(file.Open(path, fs::Access::kRead, fs::Share::kReadWrite,
                                             fs::Disposition::kOpenExisting)) ||
                    !fs::Succeeded(view.Map(file, 0, before.size(), fs::MapMode::kCopyOnWrite))) {
                    std::lock_guard hold(lock);
                    ++failures;
                    return;
                }
                auto* records = reinterpret_cast<StatsRecord*>(view.Data() + 52);
                uint32_t serial = 0;
                const std::vector<bool> verdicts = Classify(records, kRecords, &serial);
                const bool same =
                    verdicts == reference &&
                    std::memcmp(records, reference_records.data(), kRecords * 52) == 0;
                std::lock_guard hold(lock);
                serials.push_back(serial);
                if (!same) ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mismatches, 0);
    ASSERT_EQ(serials.size(), static_cast<size_t>(kThreads * kRunsPerThread + 1));
    EXPECT_EQ(std::set<uint32_t>(serials.begin(), serials.end()).size(), serials.size())
        << "every serial number is drawn once";
    EXPECT_EQ(test_support::ReadFile(path), before);
}

TEST(ReportLockRace, HoldersChangeTheSharedStateOneAtATime) {
    constexpr int kRounds = 2000;
    {
        engine::ScopedLock held(engine::ReportLock());
        engine::SharedReportState(held).sort_column = 0;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                engine::ScopedLock held(engine::ReportLock());
                engine::ReportSharedState& state = engine::SharedReportState(held);
                // A read, a change and a write back that would lose counts without the lock.
                const uint32_t seen = state.sort_column;
                state.sort_descending = !state.sort_descending;
                state.sort_column = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    engine::ScopedLock held(engine::ReportLock());
    EXPECT_EQ(engine::SharedReportState(held).sort_column,
              static_cast<uint32_t>(kThreads * kRounds));
}

}  // namespace
}  // namespace reports_test
