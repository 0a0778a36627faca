// Reports over finished slices on several threads while the engine's update rewrites the
// current minute and moves on from slice to slice: every report equals the run of its range on
// one thread before the update began.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_run.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/reports/updated_stats.h"

namespace reports_test {
namespace {

using engine::ReportQueryContext;

constexpr int kThreads = 4;
constexpr int kRounds = 3;
constexpr int kFinishedSlices = 12;

// What a run built, in row order.
struct Outcome {
    std::vector<std::tuple<EndpointID, uint64_t, uint32_t, int32_t, uint64_t, uint64_t>> rows;
    std::vector<uint32_t> times;
    std::vector<uint64_t> volumes;
    uint64_t total_volume = 0;
    uint32_t total_time = 0;
    uint32_t records = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

thread_local Outcome* t_outcome = nullptr;

struct Range {
    int from, to;  // slices
    uint32_t flags;
};

const Range kRanges[] = {{0, 4, 0x1}, {3, 9, 0}, {6, 12, 0x1 | 0x8}, {0, 12, 0x2}};

class ReportRunRaceTest : public ReportRunTest {
  protected:
    ReportRunRaceTest() {
        engine::ReportRowsSeam().WriteTextReport = [](ReportQueryContext& context) {
            if (t_outcome == nullptr) return false;
            Outcome& o = *t_outcome;
            for (const engine::ReportRow* row : context.row_order) {
                o.rows.emplace_back(row->node, row->volume, row->active_time,
                                    row->main_destination, row->kind_volumes[0], row->count_a);
            }
            o.times = context.times;
            o.volumes = context.volumes;
            o.total_volume = context.totals.volume;
            o.total_time = context.totals.active_time;
            o.records = context.main_count;
            return true;
        };
    }

    static Outcome Report(const Range& range) {
        console::ReportParams params;
        params.Since = static_cast<int32_t>(At(range.from, 0));
        params.Until = static_cast<int32_t>(At(range.to, 0));
        params.Flags = range.flags;
        params.Options = 0x10000 | 0x80000;  // no events; main destinations
        params.BreakBy = 2;
        params.ColorBy = 3;
        params.SortOrder = 3;
        ReportQueryContext context(params);
        int stand_in = 0;
        context.writer = reinterpret_cast<engine::ReportWriter*>(&stand_in);
        Outcome outcome;
        t_outcome = &outcome;
        engine::RunReport(context);
        t_outcome = nullptr;
        return outcome;
    }
};

// The connections of slice `slice`, varied by a small generator.
std::vector<Connection> SliceConnections(uint32_t slice) {
    const EndpointID locals[] = {kPc2, kLab, kJohnOnAccounting, kMaryOnAccounting, kAccounting};
    const EndpointID remotes[] = {kShop, kNews, kBareSite};
    const uint16_t ports[] = {80, 25, 53};
    uint32_t state = 2654435761u * (slice + 1);
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    std::vector<Connection> connections;
    for (int i = 0; i < 12; ++i) {
        connections.push_back({locals[next() % 5], remotes[next() % 3],
                               static_cast<int32_t>(next() % 40000),
                               static_cast<int32_t>(next() % 40000), ports[next() % 3],
                               1 + next() % 15});
    }
    return connections;
}

TEST_F(ReportRunRaceTest, ReportsOfFinishedSlicesWhileTheUpdateWritesEqualOneThreadsRuns) {
    SetNow(At(0, 30));
    UpdatedStats stats(site_.root().ProgramDir() + "/VTLDBASE.VR", 512);
    for (int slice = 0; slice < kFinishedSlices; ++slice) {
        for (const Connection& c : SliceConnections(static_cast<uint32_t>(slice))) stats.Carry(c);
        SetNow(At(slice + 1, 5));
        ASSERT_TRUE(stats.Update(At(slice, 0), true));
    }

    std::vector<Outcome> reference;
    for (const Range& range : kRanges) {
        reference.push_back(Report(range));
        ASSERT_FALSE(reference.back().rows.empty());
        ASSERT_GT(reference.back().records, 0u);
    }

    // The update: the current minute rewritten again and again, every few times the slice ends
    // and the next begins.
    std::atomic<bool> done{false};
    std::atomic<int> updates{0};
    std::atomic<int> failed_updates{0};
    std::thread update([&] {
        int slice = kFinishedSlices;
        for (int minute = 0; !done; ++minute) {
            for (const Connection& c : SliceConnections(static_cast<uint32_t>(slice + minute))) {
                stats.Carry(c);
            }
            const bool ended = minute % 5 == 4;
            SetNow(ended ? At(slice + 1, 5) : At(slice, 60 + minute % 5 * 60));
            if (!stats.Update(At(slice, 0), ended)) ++failed_updates;
            ++updates;
            if (ended) ++slice;
        }
    });

    std::mutex lock;
    int mismatches = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t r = 0; r < std::size(kRanges); ++r) {
                    const size_t which = (r + static_cast<size_t>(t)) % std::size(kRanges);
                    const Outcome outcome = Report(kRanges[which]);
                    if (!(outcome == reference[which])) {
                        std::lock_guard hold(lock);
                        ++mismatches;
                    }
                }
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    // The update keeps going until every report is done, at least through one slice's end.
    while (updates < 6) std::this_thread::yield();
    done = true;
    update.join();

    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(failed_updates.load(), 0);
    EXPECT_GE(updates.load(), 6);
}

}  // namespace
}  // namespace reports_test
