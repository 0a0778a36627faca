#pragma once
// A capture played end to end: vtlsrv serves it as its offline adapter (unpaced), the engine,
// started in this process as its host starts it, reads it from the capture device, and the test
// looks at the engine's connection table and at the statistics file it leaves.
//
// Played captures are foreign: the engine runs with the network-safety settings (no active name
// queries, no reverse look-ups, no route tracing, no block messages), in a network namespace of
// the test's own where one can be made, and frames it writes go to the offline adapter's
// recording in run/, which the test reads back.
//
// The engine's end of a capture is not visible from outside, so every played file ends with a
// sentinel frame of the test's own: once the engine has counted it, it has decoded every frame
// before it (one analysis thread takes the blocks in order).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/tables/connection_entry.h"
#include "include/records/stats_record.h"
#include "platform/process/child_process.h"
#include "tests/e2e/capture_count.h"
#include "tests/engine/support/engine_fixture.h"

namespace e2e_test {

// The local subnets every played capture runs with: the private and link-local ranges.
const std::vector<LocalNet>& PlayedSubnets();
// The same in the registry value Subnets' form.
std::string SubnetsValue(const std::vector<LocalNet>& subnets);

// The test's own network namespace starts with its loopback down: brought up, so that clients of
// the test's own reach the engine's listeners there. True when it is up.
bool BringUpLoopback();

// The sentinel: a UDP frame between two documentation addresses, and its key.
Bytes SentinelFrame();
PairKey SentinelKey();

// The file vtlsrv plays for `capture`, written under `folder`: the capture's own bytes with the
// sentinel appended as one more record, or, where libpcap would not read that record back (a
// damaged file, a snapshot length shorter than the sentinel), the frames libpcap reads from it
// in a new file followed by the sentinel. Empty when the capture cannot be read.
struct PlayedFile {
    std::filesystem::path path;
    std::vector<PcapFrame> frames;  // as libpcap reads the played file, the sentinel last
    bool copied_bytes = false;      // the capture's own bytes are played
};
PlayedFile MakePlayedFile(const std::filesystem::path& capture, const std::filesystem::path& folder);

// What the engine held when the sentinel had been counted, and what it stored at its stop.
struct EngineOutcome {
    std::vector<engine::ConnectionEntry> entries;  // every slot in use
    std::vector<records::StatsRecord> stats;       // the statistics file's records
    bool slice_ended_during_run = false;           // counters were reset meanwhile: run again
    bool sentinel_counted = false;
    bool running_after_sentinel = false;           // neither stopping nor shut down by then
};

class PlayedCaptureTest : public engine_test::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The registry values and settings of a played capture, with `pcap` as the offline adapter.
    void Configure(const std::filesystem::path& pcap);

    // Starts vtlsrv as a child process; true once it serves the capture device, false when it
    // ended first (its status is then in vtlsrv_).
    bool StartVtlsrv();
    bool StopVtlsrv();

    // With vtlsrv serving: starts the engine, waits for the sentinel, takes the engine's tables,
    // stops the engine and reads the statistics file.
    EngineOutcome RunEngine();
    // The same up to the engine's tables: the engine keeps running (no statistics read).
    EngineOutcome TakeCapture();
    // The records of the statistics file as it stands.
    std::vector<records::StatsRecord> ReadStatsFile();

    // Frames the engine wrote to the offline adapter, as its recording holds them.
    std::vector<PcapFrame> FramesWritten() const;

    std::string StatsFilePath();

    platform::process::ChildProcess vtlsrv_;
    bool own_network_namespace_ = false;
};

// The engine's counted connections by key: every entry with a volume, fresh entries for the same
// key added together.
PairCounts CountsOfEntries(const std::vector<engine::ConnectionEntry>& entries);

// Statistics records by endpoint pair, type and subtype, as the engine's entries should give them
// and as the file holds them.
struct StatsKey {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint16_t type = 0;
    std::uint16_t subtype = 0;
    auto operator<=>(const StatsKey&) const = default;
};
using StatsTotals = std::map<StatsKey, PairVolume>;
StatsTotals StatsOfEntries(const std::vector<engine::ConnectionEntry>& entries);
StatsTotals StatsOfFile(const std::vector<records::StatsRecord>& records);

}  // namespace e2e_test
