// Reads, writes and the close of the transport from several threads at once, as the engine's
// analysis threads, its name discovery and its shutdown use them. Invariants: the frames read,
// taken block by block in the order of the blocks' sequence numbers, come in the order they
// arrived, each at most once and intact; every frame written is sent exactly once, each writer's
// in its own order; an OrbDeinit while reads wait ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "include/capture/little_endian.h"
#include "tests/drivers/win95/transport_fixture.h"

namespace {

using transport_test::AddressTexts;
using transport_test::TransportTest;
using vxd_test::Bytes;

// An IP frame carrying `tag` in its bytes 14-17, its size and fill following from the tag.
Bytes Tagged(std::uint32_t tag) {
    Bytes frame = vxd_test::EthernetFrame(0x0800, static_cast<std::uint8_t>(tag * 7), 60 + (tag * 13) % 400);
    capture::StoreLe32(frame.data() + 14, tag);
    return frame;
}

TEST_F(TransportTest, ConcurrentReadsWritesAndTheCloseKeepEveryFrameInOrder) {
    AddressTexts texts;
    std::uint32_t status = 0;
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);

    constexpr std::uint32_t kArriving = 3000;
    constexpr std::uint32_t kWritesEach = 300;
    std::mutex lock;
    std::map<std::uint32_t, std::vector<Bytes>> blocks;  // by sequence number
    std::atomic<bool> reads_ended{false};

    auto reader = [&] {
        std::vector<std::uint8_t> buffer(8192);
        for (;;) {
            const int bytes = transport::OrbRead(buffer.data(), 8192);
            if (bytes == 0) return;  // the session is gone
            std::vector<Bytes> records;
            std::size_t offset = 4;
            while (capture::LoadLe32(buffer.data() + offset) != 0) {
                const std::size_t length = capture::LoadLe16(buffer.data() + offset + 8);
                records.emplace_back(buffer.begin() + offset + 12, buffer.begin() + offset + length - 1);
                offset += length;
            }
            std::lock_guard hold(lock);
            EXPECT_TRUE(blocks.emplace(capture::LoadLe32(buffer.data()), std::move(records)).second)
                << "a sequence number twice";
        }
    };
    auto writer = [&](std::uint32_t first) {
        for (std::uint32_t i = 0; i < kWritesEach; ++i) {
            const Bytes frame = Tagged(first + i);
            EXPECT_EQ(transport::OrbWrite(frame.data(), static_cast<std::int32_t>(frame.size())), 1);
        }
    };

    std::thread r1(reader), r2(reader);
    std::thread w1(writer, 100000), w2(writer, 200000);
    std::thread arriving([&] {
        for (std::uint32_t tag = 0; tag < kArriving; ++tag) {
            adapters_.Deliver(Tagged(tag));
            if (tag % 64 == 0) std::this_thread::yield();
        }
    });
    arriving.join();
    w1.join();
    w2.join();
    adapters_.WaitForSent(2 * kWritesEach);
    transport::OrbDeinit();  // while both readers read
    r1.join();
    r2.join();
    reads_ended = true;

    std::uint32_t last = 0;
    bool first = true;
    std::size_t count = 0;
    for (const auto& [sequence, records] : blocks) {
        for (const Bytes& record : records) {
            const std::uint32_t tag = capture::LoadLe32(record.data() + 14);
            EXPECT_TRUE(first || tag > last) << "frame " << tag << " after " << last;
            EXPECT_EQ(record, Tagged(tag));
            last = tag;
            first = false;
            ++count;
        }
    }
    EXPECT_GT(count, 0u);

    std::vector<Bytes> from1, from2;
    for (const Bytes& sent : adapters_.Sent()) {
        const std::uint32_t tag = capture::LoadLe32(sent.data() + 14);
        EXPECT_EQ(sent, Tagged(tag));
        (tag < 200000 ? from1 : from2).push_back(sent);
    }
    ASSERT_EQ(from1.size(), kWritesEach);
    ASSERT_EQ(from2.size(), kWritesEach);
    for (std::uint32_t i = 0; i < kWritesEach; ++i) {
        EXPECT_EQ(from1[i], Tagged(100000 + i));
        EXPECT_EQ(from2[i], Tagged(200000 + i));
    }
}

}  // namespace
