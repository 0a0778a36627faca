// The analysis thread's body on a loaded engine: its packet buffer, and with [PreLoad] Enable the
// cache whose connection table joins the engine's list while the thread runs.

#include "engine/decode/analyze_packets.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/capture/packet_buffer_seam.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/decode/decoder_state.h"
#include "engine/tables/preload_cache.h"
#include "tests/engine/decode/fake_preload_sources.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/scripted_buffer.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine::ConnectionTable;
using engine::PreloadCache;
using engine_test::Reports;
using test_frames::Bytes;
using test_frames::Ip;

const uint32_t kHost = Ip(192, 168, 1, 50);
const uint32_t kSite = Ip(93, 184, 216, 34);
const uint32_t kSiteId = 0x80000001;

// Plays its frames, then calls `at_end` and sets the stop event.
class PlayThenStop final : public engine::PacketBuffer {
public:
    PlayThenStop(const std::vector<Bytes>& frames, std::function<void()> at_end)
        : left_(frames.size()), at_end_(std::move(at_end)) {
        for (const Bytes& frame : frames) script_.Add(frame);
    }
    std::optional<capture::CaptureRecord> ReadCaptureRecord() override {
        if (left_ > 0) {
            --left_;
            return script_.ReadCaptureRecord();
        }
        if (at_end_) std::exchange(at_end_, nullptr)();
        engine::StopEvent().Set();
        return std::nullopt;
    }

private:
    test_frames::ScriptedBuffer script_;
    size_t left_;
    std::function<void()> at_end_;
};

// A block of frames the stop comes in the middle of: the first record is read, and the stop
// event is set at once; the rest of the block is only to be had without reading another.
class StopInsideABlock final : public engine::PacketBuffer {
public:
    StopInsideABlock(const std::vector<Bytes>& frames, int* reads) : reads_(reads) {
        for (const Bytes& frame : frames) script_.Add(frame);
    }
    std::optional<capture::CaptureRecord> ReadCaptureRecord() override {
        ++*reads_;
        engine::StopEvent().Set();
        return script_.ReadCaptureRecord();
    }
    std::optional<capture::CaptureRecord> ReadRecordOfCurrentBlock() override {
        if (script_.empty()) return std::nullopt;
        return script_.ReadCaptureRecord();
    }
private:
    test_frames::ScriptedBuffer script_;
    int* reads_;
};

std::vector<ConnectionTable*> ListedTables() {
    std::vector<ConnectionTable*> tables;
    engine::Tables().connection_tables().ForEach([&](ConnectionTable& t) { tables.push_back(&t); });
    return tables;
}

// The frames' entries of a table. Engine events (a new node met on the way) go to the engine's
// table whichever table the frame counts in.
size_t EntriesIn(ConnectionTable& table) {
    ConnectionTable::Locked locked(table);
    size_t n = 0;
    for (int32_t slot = 0; slot < locked.capacity(); ++slot) {
        const uint16_t kind = locked.entry(slot).kind;
        n += kind != 0 && kind != engine::frame_kind::kEngineEvent ? 1 : 0;
    }
    return n;
}

// The table's TCP entry, when the resolution has been through it.
std::optional<engine::ConnectionEntry> ResolvedTcpEntry(ConnectionTable& table) {
    ConnectionTable::Locked locked(table);
    for (int32_t slot = 0; slot < locked.capacity(); ++slot) {
        const engine::ConnectionEntry& e = locked.entry(slot);
        if (e.kind == engine::frame_kind::kTcp && (e.flags & engine::connection_flags::kToBeWritten) &&
            e.resolved_at != 0)
            return e;
    }
    return std::nullopt;
}

class AnalyzePacketsTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_buffers_ = engine::PacketBufferSeam();
        engine::SharedDecoderState().Reset();
        sources_.sites = {{kSiteId, test_frames::kPreloadedCategory, kSite, "www.example.com"}};
        sources_.counts = {1, 1};
    }
    void TearDown() override {
        engine::ReleaseEndedAnalysisCaches();
        engine::PacketBufferSeam() = saved_buffers_;
        EngineTest::TearDown();
    }

    // Loads the engine with the settings file's text and runs thread 0 over one web frame.
    int Run(const std::string& settings) {
        root().WriteSettings(settings);
        EXPECT_TRUE(Load());
        engine::RegisterStatusCallback(&Reports::Callback);
        EXPECT_TRUE(engine::Tables().AllocateConnectionTables(0));
        engine::PacketBufferSeam().CreatePacketBuffer = [this](size_t capacity) {
            capacity_ = capacity;
            const Bytes frame = test_frames::TcpFrame(test_frames::MacOf(1), test_frames::MacOf(0x10), kHost,
                                                      kSite, 1050, 80, test_frames::kSyn);
            return std::make_unique<PlayThenStop>(std::vector<Bytes>{frame},
                                                  [this] { listed_while_running_ = ListedTables(); });
        };
        return engine::RunAnalyzePackets(0);
    }

    test_frames::FakePreloadSources sources_;
    std::vector<ConnectionTable*> listed_while_running_;
    size_t capacity_ = 0;

private:
    engine::PacketBufferCalls saved_buffers_;
};

TEST_F(AnalyzePacketsTest, with_preload_enabled_the_thread_decodes_into_its_cache_while_it_is_listed) {
    const std::vector<ConnectionTable*> before = ListedTables();
    const size_t engine_entries = EntriesIn(engine::Tables().connections());
    sources_.names = true;
    sources_.addresses = true;

    EXPECT_EQ(Run("[PreLoad]\nEnable=1\n"), 0);

    ASSERT_EQ(listed_while_running_.size(), before.size() + 1);
    ConnectionTable& cache_table = *listed_while_running_.back();
    const std::optional<engine::ConnectionEntry> web = ResolvedTcpEntry(cache_table);
    ASSERT_TRUE(web) << "the TCP frame's entry lies in the cache's table, resolved";
    // The resolution looked the site up in the cache first: its preloaded ID.
    EXPECT_EQ(web->address1 == kSite ? web->id1 : web->id2, kSiteId);
    EXPECT_EQ(EntriesIn(engine::Tables().connections()), engine_entries);

    // What the cache counted is still to be written by the database's close after the thread's
    // end: its table leaves the list only when the shutdown releases it.
    ASSERT_EQ(ListedTables(), listed_while_running_) << "the table stays listed after the thread's end";
    EXPECT_EQ(EntriesIn(cache_table), 1u);
    engine::ReleaseEndedAnalysisCaches();
    EXPECT_EQ(ListedTables(), before) << "the table leaves the list once released";
}

TEST_F(AnalyzePacketsTest, without_preload_the_thread_decodes_into_the_engines_table) {
    const std::vector<ConnectionTable*> before = ListedTables();
    EXPECT_EQ(Run("[PreLoad]\nEnable=0\n"), 0);
    EXPECT_TRUE(ResolvedTcpEntry(engine::Tables().connections())) << "resolved in the engine's table";
    EXPECT_EQ(listed_while_running_, before);
    EXPECT_EQ(capacity_, 8192u);
}

TEST_F(AnalyzePacketsTest, a_buffer_that_cannot_be_had_reports_message_7_and_ends_with_1) {
    root().WriteSettings("");
    ASSERT_TRUE(Load());
    engine::RegisterStatusCallback(&Reports::Callback);
    std::vector<size_t> asked;
    engine::PacketBufferSeam().CreatePacketBuffer = [&](size_t capacity) {
        asked.push_back(capacity);
        return std::unique_ptr<engine::PacketBuffer>();
    };
    EXPECT_EQ(engine::RunAnalyzePackets(1), 1);
    EXPECT_EQ(asked, std::vector<size_t>{8200});
    EXPECT_EQ(Reports::Count("Unable to allocate buffers", NotifyError), 1);
    EXPECT_TRUE(engine::StopEvent().IsSet());
}

// The engine's recording counts a block when it is read: a stop in the middle of the block must
// not leave its other records uncounted, nor read another block.
TEST_F(AnalyzePacketsTest, a_stop_inside_a_block_still_counts_the_rest_of_it) {
    root().WriteSettings("[PreLoad]\nEnable=0\n");
    ASSERT_TRUE(Load());
    engine::RegisterStatusCallback(&Reports::Callback);
    ASSERT_TRUE(engine::Tables().AllocateConnectionTables(0));
    std::vector<Bytes> frames;
    uint32_t bytes = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        frames.push_back(test_frames::TcpFrame(test_frames::MacOf(1), test_frames::MacOf(0x10), kHost, kSite, 1050,
                                               80, i == 0 ? test_frames::kSyn : test_frames::kAck,
                                               Bytes(100 * i, 'x')));
        bytes += static_cast<uint32_t>(frames.back().size());
    }
    int reads = 0;
    engine::PacketBufferSeam().CreatePacketBuffer = [&](size_t) {
        return std::make_unique<StopInsideABlock>(frames, &reads);
    };
    EXPECT_EQ(engine::RunAnalyzePackets(0), 0);
    EXPECT_EQ(reads, 1) << "no block is read after the stop";

    ConnectionTable::Locked table(engine::Tables().connections());
    uint32_t counted = 0;
    for (int32_t slot = 0; slot < table.capacity(); ++slot) {
        const engine::ConnectionEntry& e = table.entry(slot);
        if (e.kind == engine::frame_kind::kTcp) counted += static_cast<uint32_t>(e.volume1 + e.volume2);
    }
    EXPECT_EQ(counted, bytes) << "every frame of the block read counts";
}

}  // namespace
