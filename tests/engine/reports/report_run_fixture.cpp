#include "tests/engine/reports/report_run_fixture.h"

#include <cstring>

#include "engine/core/engine_log.h"
#include "engine/core/time_now.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/stats_filter.h"
#include "engine/reports/report_run.h"
#include "include/console/report_normalizers.h"
#include "engine/storage/engine_database.h"
#include "include/password/password_digest.h"
#include "tests/support/temp_dir.h"

namespace reports_test {

namespace rt = platform::runtime;
using engine::ReportQueryContext;

const engine::ReportRow* Snapshot::Row(EndpointID node) const {
    for (const engine::ReportRow& row : rows) {
        if (row.node == node) return &row;
    }
    return nullptr;
}

uint32_t Snapshot::Time(EndpointID node, uint32_t column) const {
    const engine::ReportRow* row = Row(node);
    if (row == nullptr || series_in_use == 0) return 0xDEADBEEF;
    return times.at(row->index * series_in_use + column);
}

uint64_t Snapshot::Volume(EndpointID node, uint32_t column) const {
    const engine::ReportRow* row = Row(node);
    if (row == nullptr || series_in_use == 0) return 0xDEADBEEF;
    return volumes.at(row->index * series_in_use + column);
}

std::vector<EndpointID> Snapshot::Order() const {
    std::vector<EndpointID> order;
    for (const engine::ReportRow& row : rows) order.push_back(row.node);
    return order;
}

Snapshot Capture(const char* writer, uint32_t argument, ReportQueryContext& context) {
    Snapshot s;
    s.writer = writer;
    s.argument = argument;
    s.connection = context.connection != nullptr;
    s.text_writer = context.writer != nullptr;
    s.login_group = context.login_group;
    s.params = context.params;
    s.start = context.main_query.start;
    s.end = context.main_query.end;
    s.baseline_start = context.baseline_query.start;
    s.baseline_end = context.baseline_query.end;
    s.baseline_shift = context.baseline_shift;
    s.records = context.main_count;
    s.baseline_records = context.baseline_count;
    s.matched = context.matched_records;
    for (const engine::ReportRow* row : context.row_order) s.rows.push_back(*row);
    s.times = context.times;
    s.volumes = context.volumes;
    s.series_in_use = context.series_in_use;
    s.totals = context.totals;
    s.baseline_totals = context.baseline_totals;
    for (const auto& entry : context.report_nodes) s.report_nodes.push_back(entry.first);
    for (const auto& entry : context.other_nodes) s.other_nodes.push_back(entry.first);
    return s;
}

Recorder::Recorder() {
    engine::ReportRowsCalls& calls = engine::ReportRowsSeam();
    const auto plain = [this](const char* name) {
        return [this, name](ReportQueryContext& context) {
            Keep(Capture(name, 0, context));
            if (then) then(context);
        };
    };
    const auto with_argument = [this](const char* name) {
        return [this, name](ReportQueryContext& context, auto argument) {
            Keep(Capture(name, static_cast<uint32_t>(argument), context));
            if (then) then(context);
        };
    };
    calls.SendTrafficRows = plain("SendTrafficRows");
    calls.SendNodeTable = plain("SendNodeTable");
    calls.SendIntervalRows = with_argument("SendIntervalRows");
    calls.SendTimeline = plain("SendTimeline");
    calls.SendEventRows = plain("SendEventRows");
    calls.RunAccessReport = plain("RunAccessReport");
    calls.RunPerformanceReport = with_argument("RunPerformanceReport");
    calls.RunMailReport = plain("RunMailReport");
    calls.RunNetworkMapReport = with_argument("RunNetworkMapReport");
    calls.WriteTextReport = [this](ReportQueryContext& context) {
        Keep(Capture("WriteTextReport", 0, context));
        return true;
    };
}

std::vector<Snapshot> Recorder::Taken() const {
    std::lock_guard hold(lock_);
    return taken_;
}

void Recorder::Keep(Snapshot snapshot) {
    std::lock_guard hold(lock_);
    taken_.push_back(std::move(snapshot));
}

std::string StatsFileBytes(const std::vector<StatsRecord>& records) {
    std::string bytes("VTLRDBMF ver-04\0", 16);
    const auto digest = password::DigestBytes(password::PasswordDigest(nullptr));
    bytes.append(digest.begin(), digest.end());
    bytes.append(52 - bytes.size(), '\0');
    std::vector<StatsRecord> all = records;
    const uint32_t last = records.empty() ? kSomeTime : engine::RecordTime(records.back());
    all.push_back(records::StatsEvent::Make(records::StatsEvent::kTimeMark, last - last % 900));
    for (const StatsRecord& r : all) {
        const auto b = records::EncodeStatsRecord(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

ReportRunTest::ReportRunTest()
    : clock_(std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(At(40, 0)))),
      scoped_clock_(std::make_unique<rt::ScopedClock>(clock_)),
      recorder_(std::make_unique<Recorder>()) {
    engine::ForgetTimeNow();
    engine::SetEngineLogPath(site_.root().ProgramDir() + "/vtldata.log");
    engine::TheEngineDatabase().SetTimeInterval(kInterval);
}

ReportRunTest::~ReportRunTest() {
    engine::TheEngineDatabase().CloseStatsFile();
    engine::SetEngineLogPath("");
    scoped_clock_.reset();
    engine::ForgetTimeNow();
}

void ReportRunTest::OpenStats(const std::vector<StatsRecord>& records) {
    engine::EngineDatabase& database = engine::TheEngineDatabase();
    database.CloseStatsFile();
    stats_path_ = site_.root().WriteProgramFile("VTLDBASE.VR", StatsFileBytes(records));
    ASSERT_EQ(database.OpenStatsFile(stats_path_, nullptr, false), engine::StatsFileOpen::kOpen);
}

void ReportRunTest::SetNow(uint32_t t) {
    clock_->SetSystemTime(rt::UnixSecondsToFileTime(t));
    engine::ForgetTimeNow();
}

std::vector<Snapshot> ReportRunTest::Run() {
    const size_t before = recorder_->Taken().size();
    console::ReportParams params = params_;
    ReportQueryContext context(params);
    console::NormalizeReportParams(&context.params);
    engine::RunReport(context);
    std::vector<Snapshot> taken = recorder_->Taken();
    taken.erase(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(before));
    return taken;
}

Snapshot ReportRunTest::RunOne() {
    std::vector<Snapshot> taken = Run();
    EXPECT_EQ(taken.size(), 1u);
    return taken.empty() ? Snapshot{} : taken.front();
}

std::string ReportRunTest::Log() const {
    return test_support::ReadFile(site_.root().ProgramDir() + "/vtldata.log");
}

}  // namespace reports_test
