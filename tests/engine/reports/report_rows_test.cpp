// The report rows of a run that writes a text report instead of replying: the timeline is kept
// slice by slice for the text report and its chart, and the event rows are built, while
// nothing is sent.

#include <gtest/gtest.h>

#include <vector>

#include "engine/reports/report_rows.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_run.h"
#include "include/console/report_normalizers.h"
#include "tests/engine/reports/report_run_fixture.h"

namespace reports_test {
namespace {

using engine::ReportQueryContext;

class ReportRowsTest : public ReportRunTest {
  protected:
    ReportRowsTest() {
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.Options = 0x10000;
        params_.ColorBy = 1;
    }

    // Runs params_ for a text report whose writing step is `write`, as the scheduler does.
    void RunForText(const std::function<void(ReportQueryContext&)>& write) {
        engine::ReportRowsSeam().WriteTextReport = [&](ReportQueryContext& context) {
            write(context);
            return true;
        };
        console::ReportParams params = params_;
        ReportQueryContext context(params);
        int file = 0;  // stands for the writer, which the rows never touch
        engine::UseTextWriter(context, reinterpret_cast<engine::ReportWriter*>(&file));
        EXPECT_EQ(context.connection, nullptr);
        console::NormalizeReportParams(&context.params);
        engine::RunReport(context);
    }
};

TEST_F(ReportRowsTest, ATextReportKeepsTheTimelineSliceBySlice) {
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)),
               Record(kPc2, kNews, 500, 5000, 4, 25, At(0, 200)),
               Record(kLab, kNews, 300, 4000, 4, 80, At(1, 100))});
    params_.BreakBy = 13;
    params_.ColorBy = 3;  // Web and Mail
    for (const uint32_t flags : {0u, 0x4u}) {
        params_.Flags = flags;
        engine::ReportTimeline kept;
        RunForText([&](ReportQueryContext& context) {
            engine::SendTimeline(context);
            kept = context.timeline;
        });
        // Slices 0 to 2, newest first with Flags 0x4; rows PC2 and Lab, columns Web and Mail.
        std::vector<DBTime> starts = {At(0, 0), At(1, 0), At(2, 0)};
        std::vector<uint64_t> volumes = {26500, 4300, 0};
        std::vector<uint64_t> cells = {0, 5500, 21000, 0, 0, 0, 4300, 0, 0, 0, 0, 0};
        if (flags != 0) {
            std::reverse(starts.begin(), starts.end());
            std::reverse(volumes.begin(), volumes.end());
            cells = {0, 0, 0, 0, 0, 0, 4300, 0, 0, 5500, 21000, 0};
        }
        EXPECT_EQ(kept.starts, starts) << flags;
        EXPECT_EQ(kept.volumes, volumes);
        EXPECT_EQ(kept.rows, 2u);
        EXPECT_EQ(kept.columns, 2u);
        EXPECT_EQ(kept.cells, cells);
    }
}

TEST_F(ReportRowsTest, ATextReportGetsTheEventRowsWithTheirNodesAndPartners) {
    StatsRecord blocked = records::StatsEvent::Make(records::StatsEvent::kBlockCount, At(0, 30));
    blocked.id1 = kPc2;
    blocked.id2 = kShop;
    StatsRecord reversed = records::StatsEvent::Make(records::StatsEvent::kBlockCount, At(1, 40));
    reversed.id1 = kNews;
    reversed.id2 = kLab;
    StatsRecord new_node = records::StatsEvent::Make(records::StatsEvent::kNewNode, At(1, 50));
    new_node.id2 = kLab;
    OpenStats({blocked, Record(kLab, kShop, 10, 10, 4, 80, At(1, 10)), reversed, new_node});
    params_.BreakBy = 8;
    params_.Options = 0;

    struct EventRow {
        DBTime slice;
        EndpointID node;
        int32_t partner;
        bool operator==(const EventRow&) const = default;
    };
    const auto rows_of = [this] {
        std::vector<EventRow> rows;
        RunForText([&](ReportQueryContext& context) {
            for (const engine::ReportRow& row : context.rows) {
                rows.push_back({row.slice, row.node, row.main_destination});
            }
        });
        return rows;
    };
    // Connection events: the local end is the node, the site its partner.
    params_.TrafficValue = 4;
    EXPECT_EQ(rows_of(), (std::vector<EventRow>{{At(0, 0), kPc2, static_cast<int32_t>(kShop)},
                                                {At(1, 0), kLab, static_cast<int32_t>(kNews)}}));
    // New nodes: the node itself, no partner.
    params_.TrafficValue = 5;
    EXPECT_EQ(rows_of(), (std::vector<EventRow>{{At(1, 0), kLab, -1}}));
    // Rows of sites: a new machine is not listed.
    params_.Flags = 0x2;
    EXPECT_TRUE(rows_of().empty());
}

}  // namespace
}  // namespace reports_test
