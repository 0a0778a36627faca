#pragma once
// Report runs over a statistics file of the test's own: the records are written into
// VTLDBASE.VR in the program directory (with the time mark every update ends with, which the
// gathering keeps back), the engine's database object is opened on it, and recording fakes take
// the writers' places: each call of a writer keeps a copy of what the run built (rows in row
// order, cells, totals, ranges, node maps), taken while the records are still mapped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/reports/report_query_context.h"
#include "include/vtldata/vtldata.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/reports/reports_fixture.h"

namespace reports_test {

inline constexpr uint32_t kInterval = 900;

// A time `second` seconds into slice `slice` after kSomeTime.
constexpr uint32_t At(int slice, int second) {
    return kSomeTime + static_cast<uint32_t>(slice) * kInterval + static_cast<uint32_t>(second);
}

// What the run had built when a writer was called.
struct Snapshot {
    std::string writer;
    uint32_t argument = 0;  // the interval, or the flag a writer is handed
    bool connection = false;
    bool text_writer = false;
    uint32_t login_group = 0;
    console::ReportParams params;
    DBTime start = 0;  // the main query's range
    DBTime end = 0;
    DBTime baseline_start = 0;
    DBTime baseline_end = 0;
    uint32_t baseline_shift = 0;
    uint32_t records = 0;
    uint32_t baseline_records = 0;
    uint32_t matched = 0;
    std::vector<engine::ReportRow> rows;  // in row order
    std::vector<uint32_t> times;
    std::vector<uint64_t> volumes;
    uint32_t series_in_use = 0;
    engine::ReportTotals totals;
    engine::ReportTotals baseline_totals;
    std::vector<EndpointID> report_nodes;
    std::vector<EndpointID> other_nodes;

    // The row of a node, or null.
    const engine::ReportRow* Row(EndpointID node) const;
    // Cell of (row of node, column) in the time or the volume array.
    uint32_t Time(EndpointID node, uint32_t column) const;
    uint64_t Volume(EndpointID node, uint32_t column) const;
    // The nodes in row order.
    std::vector<EndpointID> Order() const;
};

Snapshot Capture(const char* writer, uint32_t argument, engine::ReportQueryContext& context);

// Puts recording fakes into every writer of the report-rows seam. Thread-safe.
class Recorder {
  public:
    Recorder();
    std::vector<Snapshot> Taken() const;
    // What the next writer call does beyond recording (run on the writer's thread).
    std::function<void(engine::ReportQueryContext&)> then;

  private:
    void Keep(Snapshot snapshot);
    mutable std::mutex lock_;
    std::vector<Snapshot> taken_;
};

// The statistics file: header, the records, and an update's closing time mark.
std::string StatsFileBytes(const std::vector<StatsRecord>& records);

class ReportRunTest : public ReportsTest {
  protected:
    ReportRunTest();
    ~ReportRunTest() override;

    // Writes the records into VTLDBASE.VR and opens the engine's database object on it.
    void OpenStats(const std::vector<StatsRecord>& records);
    void SetNow(uint32_t t);
    // A run of params_ without a connection, normalised as every caller does.
    std::vector<Snapshot> Run();
    // The single snapshot of a run that must call exactly one writer.
    Snapshot RunOne();
    std::string Log() const;

    std::shared_ptr<platform::runtime::FakeClock> clock_;
    std::unique_ptr<platform::runtime::ScopedClock> scoped_clock_;
    std::unique_ptr<Recorder> recorder_;
    std::string stats_path_;
};

}  // namespace reports_test
