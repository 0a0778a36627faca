// Both analysis threads play one recording whose headers keep replacing the subnet table: every
// record reaches exactly one thread, every address test sees one whole table, and neither thread
// sees a lost block, since each buffer set numbers its own blocks.

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "engine/capture/packet_buffer.h"
#include "engine/core/engine_state.h"
#include "engine/net/subnet_table.h"
#include "tests/engine/capture/capture_fixture.h"

namespace {

using capture_test::Block;
using capture_test::BlockItem;
using capture_test::Bytes;
using capture_test::CaptureTest;
using capture_test::EthernetFrame;
using capture_test::HeaderItem;
using capture_test::Ip;
using capture_test::Net;
using capture_test::Record;
using engine_test::Reports;

class PlaybackRace : public CaptureTest {};

bool SameTable(const Subnet* seen, size_t count, const std::vector<Subnet>& table) {
    if (count != table.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        if (seen[i].address != table[i].address || seen[i].mask != table[i].mask || seen[i].flag != table[i].flag) {
            return false;
        }
    }
    return true;
}

TEST_F(PlaybackRace, MidFileHeadersReplaceTheSubnetsWhileTheOtherThreadTestsAddresses) {
    // Both tables hold 192.168.1.0/24; the first also 10.9.0.0/16, the second 172.16.0.0/12.
    const std::vector<Subnet> first = {Net(192, 168, 1, 0, 24), Net(10, 9, 0, 0, 16, 1)};
    const std::vector<Subnet> second = {Net(192, 168, 1, 0, 24), Net(172, 16, 0, 0, 12, 2)};
    constexpr int kPairs = 20;
    constexpr int kRecordsPerBlock = 10;
    constexpr int kPasses = 16;
    Bytes file;
    for (int i = 0; i < kPairs; ++i) {
        for (const auto* table : {&first, &second}) {
            capture_test::Append(file, HeaderItem(*table));
            Bytes block;
            capture_test::PutLe32(block, uint32_t(i + 1));
            for (int r = 0; r < kRecordsPerBlock; ++r) capture_test::Append(block, Record(uint64_t(r + 1), EthernetFrame(0x5A)));
            capture_test::PutLe32(block, 0);
            capture_test::Append(file, BlockItem(block));
        }
    }
    WriteData("data.rec", file);
    LoadWithScript("[Playback]\nDataFile=data.rec\nSpeed=0\nLoop=" + std::to_string(kPasses - 1) + "\n");
    ASSERT_TRUE(engine::TheCaptureSource().Open());

    const uint32_t always = Ip(192, 168, 1, 20);
    const uint32_t never = Ip(8, 8, 8, 8);
    std::atomic<int> wrong{0};
    std::atomic<long> records{0};

    std::vector<std::thread> threads;
    for (int index = 0; index < 2; ++index) {
        threads.emplace_back([&, index] {
            engine::CapturePacketBuffer buffer;
            if (buffer.Init(engine::PacketBufferCapacity(index)) != 1) {
                ++wrong;
                return;
            }
            std::optional<capture::CaptureRecord> record;
            for (;;) {
                if (!engine::ReadCaptureRecord(buffer, record)) {
                    if (engine::StopEvent().IsSet()) return;
                    ++wrong;  // no block of this file is damaged
                    continue;
                }
                ++records;
                if (record->Captured().size() != 60 || record->Captured()[20] != 0x5A) ++wrong;
                if (!engine::IsLocalAddress(always) || engine::IsLocalAddress(never)) ++wrong;
                // A copy of the table is one of the two whole tables, never a mix or a part.
                Subnet seen[4] = {};
                const size_t count = engine::LocalSubnets().Get(seen, 4);
                if (!SameTable(seen, count, first) && !SameTable(seen, count, second)) ++wrong;
            }
        });
    }
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(records.load(), long(kPasses) * kPairs * 2 * kRecordsPerBlock);
    EXPECT_EQ(Reports::Count("Error reading packet file.", NotifyFatal), 1);
    EXPECT_EQ(Reports::All().size(), 1u);
    EXPECT_EQ(DebugLog(), "");  // no block was lost on either set
}

}  // namespace
