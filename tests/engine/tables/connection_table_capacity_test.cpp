// The connection table at capacity: a slice with many more distinct connections than the table
// has slots, decoded frame by frame with the resolving loop's minute updates, writes to
// VTLDBASE.VR every byte the frames carried.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/storage/engine_database.h"
#include "engine/tables/connection_table_list.h"
#include "include/records/stats_record.h"
#include "tests/engine/decode/decoder_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace test_frames {
namespace {

constexpr uint32_t kInterval = 900;

class ConnectionTableAtCapacity : public DecoderTest {
  protected:
    void SetUp() override {
        engine::ResetSettings();
        ASSERT_TRUE(table_.Init(8));
        tables_.Add(table_);
        db_.SetTimeInterval(kInterval);
        db_.AttachTables(&tables_, &table_);
        db_.SetFreeSpaceSource([](uint64_t*) { return false; });
        ASSERT_EQ(db_.OpenStatsFile(dir_.Join("VTLDBASE.VR"), nullptr, false),
                  engine::StatsFileOpen::kOpen);
        ASSERT_TRUE(db_.MarkStart(false));
    }

    void TearDown() override {
        db_.CloseStatsFile();
        engine::ResetSettings();
    }

    // One frame of connection `n` (its own client port), to the site or from it, answered by
    // the resolving loop's update when the decoder asked for one; the frame's length.
    uint32_t Play(uint32_t n, bool to_site, uint8_t flags, const std::string& payload) {
        const auto port = static_cast<uint16_t>(20000 + n);
        const Bytes frame = to_site
            ? EthernetII(kRouterMac, kHostMac, kTypeIp, Ipv4(kHost, kSite, 6, Tcp(port, 80, flags, Text(payload))))
            : EthernetII(kHostMac, kRouterMac, kTypeIp, Ipv4(kSite, kHost, 6, Tcp(80, port, flags, Text(payload))));
        Decode(frame);
        if (TakeMinuteMessages() > 0) MinuteUpdate(false);
        return static_cast<uint32_t>(frame.size());
    }

    void MinuteUpdate(bool ended) { ASSERT_TRUE(db_.Update(kStartTime, ended)); }

    // Bytes of both directions over the file's connection records of the slice.
    uint64_t BytesInFile() const {
        const std::string bytes = test_support::ReadFile(dir_.Join("VTLDBASE.VR"));
        uint64_t total = 0;
        for (size_t at = records::kStatsHeaderSize; at + records::kStatsRecordSize <= bytes.size();
             at += records::kStatsRecordSize) {
            const records::StatsRecord r =
                records::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
            if (r.type == records::StatsEvent::kType) continue;
            EXPECT_EQ(r.time - r.time % kInterval, kStartTime);
            total += static_cast<uint32_t>(r.volume1) + static_cast<uint32_t>(r.volume2);
        }
        return total;
    }

    test_support::ScopedMachineRoot machine_root_;
    test_support::TempDir dir_{"vtl-capacity"};
    engine::ConnectionTableList tables_;
    engine::EngineDatabase db_;
};

TEST_F(ConnectionTableAtCapacity, a_slice_with_more_connections_than_slots_writes_every_frames_bytes) {
    // 8 slots, 64 for retired entries: 500 connections of three frames each, the minute updates
    // of a slice in between (the retired entries are written once and kept while the live ones
    // are rewritten), the slice's last update at the end.
    uint64_t carried = 0;
    for (uint32_t n = 0; n < 500; ++n) {
        carried += Play(n, true, kSyn, "");
        carried += Play(n, false, kAck | kPsh, "data of the connection " + std::to_string(n));
        carried += Play(n, true, kAck | kFin, "");
        if (n % 97 == 0) MinuteUpdate(false);
    }
    MinuteUpdate(true);
    EXPECT_EQ(BytesInFile(), carried);

    // The next slice starts from zero: what was written stays as it is.
    uint64_t later = 0;
    for (uint32_t n = 0; n < 50; ++n) later += Play(n, false, kAck, "later");
    MinuteUpdate(false);
    EXPECT_EQ(BytesInFile(), carried + later);
}

}  // namespace
}  // namespace test_frames
