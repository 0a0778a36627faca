// The data path bound to an adapter of the capture layer: frames split at their link header and
// indicated whole, frames held short, lossless play that never drops a block no read took, and
// waits that end when the adapter closes.
#include "drivers/nt/adapter_binding.h"
#include "drivers/nt/read_batches.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "tests/drivers/nt/data_path_fixture.h"
#include "tests/drivers/nt/fake_adapter.h"

namespace driver_test {
namespace {

// Reads the binding as the device server does, keeping each completion.
class Reader {
public:
    explicit Reader(driver::AdapterBinding& binding) : binding_(binding) {}

    void Read(std::uint32_t length = capture::kReadSizeSet1) {
        binding_.Read(length, [this](capture::DeviceStatus status, std::span<const std::uint8_t> block) {
            std::lock_guard guard(lock_);
            if (status == capture::kStatusSuccess) blocks_.emplace_back(block.begin(), block.end());
            changed_.notify_all();
        });
    }
    bool WaitForBlocks(std::size_t count) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return blocks_.size() >= count; });
    }
    std::vector<Bytes> Blocks() {
        std::lock_guard guard(lock_);
        return blocks_;
    }

private:
    driver::AdapterBinding& binding_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Bytes> blocks_;
};

class AdapterBindingTest : public testing::Test {
protected:
    void Bind(const driver::DriverSettings& settings) {
        binding_ = std::make_unique<driver::AdapterBinding>(settings, kLocalNetwork, adapter_);
        ASSERT_EQ(binding_->Create(), capture::kStatusSuccess);
    }

    FakeAdapter adapter_;
    std::unique_ptr<driver::AdapterBinding> binding_;
};

TEST_F(AdapterBindingTest, frames_are_indicated_whole_with_their_link_header_split_by_medium) {
    struct Case {
        capture::Medium medium;
        Bytes frame;
    };
    const Case cases[] = {
        {capture::Medium::Ethernet, IpFrame(200)},
        {capture::Medium::Fddi, Concat({FddiHeader(0x50, kMacA, kMacB), Snap(0x0800), Ipv4(kLocal2, kRemote2, 100)})},
        {capture::Medium::TokenRing,
         Concat({TokenRingHeader(0x40, kMacA, Mac{0x80, 0x10, 0x20, 0x30, 0x40, 0x05}), Bytes{0x04, 0x30, 0x01, 0x02},
                 Snap(0x0800), Ipv4(kLocal2, kRemote2, 100)})},
    };
    for (const Case& c : cases) {
        driver::DriverSettings settings;
        settings.medium = c.medium;
        // DiagnosticMode 1 keeps the look-ahead: the whole frame, since it is indicated whole.
        settings.diagnostic_mode = 1;
        Bind(settings);
        Reader reader(*binding_);
        reader.Read();
        binding_->Receive(c.frame, static_cast<std::uint32_t>(c.frame.size()));
        binding_->ReceiveComplete();
        ASSERT_TRUE(reader.WaitForBlocks(1));
        const std::vector<Record> records = Records(reader.Blocks()[0]);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].captured, c.frame);
        EXPECT_EQ(records[0].frame_length, c.frame.size());
    }
}

TEST_F(AdapterBindingTest, a_frame_held_short_keeps_its_held_bytes_and_its_whole_frame_length) {
    const Bytes ip = IpFrame(1500);  // 1514 bytes on the wire, 60 held
    for (const std::uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        driver::DriverSettings settings;
        settings.diagnostic_mode = mode;
        Bind(settings);
        Reader reader(*binding_);
        reader.Read();
        binding_->Receive(std::span(ip).first(60), 1514);
        binding_->ReceiveComplete();
        ASSERT_TRUE(reader.WaitForBlocks(1));
        const std::vector<Record> records = Records(reader.Blocks()[0]);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].frame_length, 1514);
        EXPECT_EQ(records[0].captured, Bytes(ip.begin(), ip.begin() + 60));
    }
}

TEST_F(AdapterBindingTest, lossless_play_waits_for_reads_instead_of_dropping_blocks) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    Bind(settings);
    // Frames for both sets, many blocks' worth, each numbered in its payload.
    std::vector<Bytes> frames;
    for (std::uint32_t i = 0; i < 120; ++i) {
        Bytes frame = IpFrame(300 + i % 50, i % 3 == 0 ? kLocal3 : kLocal2, kRemote2);
        frame[40] = static_cast<std::uint8_t>(i);
        frames.push_back(frame);
    }
    std::thread player([&] {
        for (const Bytes& frame : frames) {
            if (!binding_->WaitForRoom()) return;
            binding_->Receive(frame, static_cast<std::uint32_t>(frame.size()));
        }
        binding_->Drain();
    });
    // Each set always has a read pending, as the engine's two analysis threads keep them; a read
    // completes when its set's block is handed over, and the next is asked for at once.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> received[2];
    std::size_t total = 0;
    bool stop = false;
    std::function<void(int)> read = [&](int set) {
        binding_->Read(set == 0 ? capture::kReadSizeSet1 : capture::kReadSizeSet2,
                       [&, set](capture::DeviceStatus, std::span<const std::uint8_t> block) {
                           {
                               std::lock_guard guard(lock);
                               for (const Record& record : Records(Bytes(block.begin(), block.end()))) {
                                   received[set].push_back(record.captured);
                                   ++total;
                               }
                               changed.notify_all();
                               if (stop) return;
                           }
                           read(set);
                       });
    };
    read(0);
    read(1);
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(20), [&] { return total >= frames.size(); });
        stop = true;
    }
    player.join();
    binding_.reset();  // its last reads complete now, before what they report to goes away
    ASSERT_EQ(total, frames.size());
    // Each set holds its frames in order, and together they are every frame once.
    std::vector<Bytes> expected[2];
    for (std::uint32_t i = 0; i < frames.size(); ++i) expected[i % 3 == 0 ? 1 : 0].push_back(frames[i]);
    EXPECT_EQ(received[0], expected[0]);
    EXPECT_EQ(received[1], expected[1]);
}

// Keeps what read-blocks replies bring, as the device server would send them on.
class BlocksReader {
public:
    platform::capture::BlocksReply Reply() {
        return [this](capture::DeviceStatus status, std::span<const std::uint8_t> payload) {
            std::lock_guard guard(lock_);
            std::vector<Bytes> blocks;
            capture::BlockList list(payload);
            while (!list.Done()) {
                const auto block = list.Next();
                blocks.emplace_back(block.begin(), block.end());
            }
            replies_.push_back({status, blocks});
            changed_.notify_all();
        };
    }
    struct Answer {
        capture::DeviceStatus status;
        std::vector<Bytes> blocks;
    };
    std::vector<Answer> Replies() {
        std::lock_guard guard(lock_);
        return replies_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Answer> replies_;
};

TEST_F(AdapterBindingTest, read_blocks_are_answered_when_full_at_a_burst_end_or_with_a_kept_block) {
    Bind({});
    BlocksReader reader;
    // Three full blocks and a part of one in one burst: a request for two gets the first two as
    // soon as they are closed, the next request the third, and the burst's end the rest.
    binding_->ReadBlocks(capture::kReadSizeSet1, 2, reader.Reply());
    binding_->ReadBlocks(capture::kReadSizeSet1, 8, reader.Reply());
    for (int i = 0; i < 17; ++i) {
        ASSERT_TRUE(binding_->WaitForRoom());
        const Bytes frame = IpFrame(1500);
        binding_->Receive(frame, static_cast<std::uint32_t>(frame.size()));
    }
    std::vector<BlocksReader::Answer> replies = reader.Replies();
    ASSERT_EQ(replies.size(), 1u) << "the first request is full, the second waits for more";
    ASSERT_EQ(replies[0].blocks.size(), 2u);
    EXPECT_EQ(Sequence(replies[0].blocks[0]), 1u);
    EXPECT_EQ(Sequence(replies[0].blocks[1]), 2u);
    binding_->ReceiveComplete();
    replies = reader.Replies();
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_EQ(replies[1].blocks.size(), 2u) << "the burst's end closes the block being filled";
    EXPECT_EQ(Sequence(replies[1].blocks[0]), 3u);
    EXPECT_EQ(Records(replies[1].blocks[0]).size(), 5u);
    EXPECT_EQ(Sequence(replies[1].blocks[1]), 4u);
    EXPECT_EQ(Records(replies[1].blocks[1]).size(), 2u);

    // No request waits: the read still pending takes the next burst's (empty) block, which is
    // kept for the next request and given to it at once.
    binding_->ReceiveComplete();
    EXPECT_EQ(reader.Replies().size(), 2u);
    binding_->ReadBlocks(capture::kReadSizeSet1, 8, reader.Reply());
    replies = reader.Replies();
    ASSERT_EQ(replies.size(), 3u);
    ASSERT_EQ(replies[2].blocks.size(), 1u);
    EXPECT_EQ(replies[2].blocks[0], (Bytes{5, 0, 0, 0, 0, 0, 0, 0}));

    // A size that selects no set is answered at once, without blocks.
    binding_->ReadBlocks(capture::kReadSizeSet2, 8, reader.Reply());
    replies = reader.Replies();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[3].status, capture::kStatusBufferTooSmall);
    EXPECT_TRUE(replies[3].blocks.empty());
}

TEST_F(AdapterBindingTest, a_set_asked_for_blocks_fills_ahead_of_its_requests_and_starts_again_at_half) {
    Bind({});
    BlocksReader reader;
    constexpr std::uint32_t kFramesPerBlock = 5;  // of 1500 bytes in an 8 KB block
    constexpr std::uint32_t kAhead = driver::ReadBatches::kKeptBlocks;
    const Bytes frame = IpFrame(1500);
    // Plays `count` frames on another thread; true when every one found room before the
    // deadline (a player left waiting is interrupted).
    const auto play = [&](std::uint32_t count) {
        auto player = std::async(std::launch::async, [&, count] {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!binding_->WaitForRoom()) return false;
                binding_->Receive(frame, static_cast<std::uint32_t>(frame.size()));
            }
            return true;
        });
        if (player.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) binding_->Interrupt();
        return player.get();
    };
    // One request of one block, then no request waits: block 1 goes to it, blocks 2 to 33 are
    // kept without the player waiting, and block 34 fills.
    binding_->ReadBlocks(capture::kReadSizeSet1, 1, reader.Reply());
    ASSERT_TRUE(play(kFramesPerBlock * (kAhead + 2)));
    std::vector<BlocksReader::Answer> replies = reader.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Sequence(replies[0].blocks[0]), 1u);

    // Each request takes kept blocks in order, up to what it asks for, at once.
    for (std::uint32_t r = 0; r < kAhead / 2 / 4; ++r) binding_->ReadBlocks(capture::kReadSizeSet1, 4, reader.Reply());
    replies = reader.Replies();
    ASSERT_EQ(replies.size(), 1 + kAhead / 2 / 4);
    std::uint32_t expected = 2;
    for (std::size_t r = 1; r < replies.size(); ++r) {
        ASSERT_EQ(replies[r].blocks.size(), 4u);
        for (const Bytes& block : replies[r].blocks) EXPECT_EQ(Sequence(block), expected++);
    }
    // Half the kept blocks are gone: the set fills ahead again, and the player goes on.
    ASSERT_TRUE(play(kFramesPerBlock * 4));
    for (std::uint32_t r = 0; r < kAhead / 4 + 1; ++r) binding_->ReadBlocks(capture::kReadSizeSet1, 4, reader.Reply());
    replies = reader.Replies();
    for (std::size_t r = 1 + kAhead / 2 / 4; r < replies.size(); ++r) {
        for (const Bytes& block : replies[r].blocks) EXPECT_EQ(Sequence(block), expected++);
    }
    EXPECT_EQ(expected, kAhead + 2 + 4) << "every block closed, each once and in order";
    binding_.reset();  // the request still waiting is answered now, while the reader lives
}

TEST_F(AdapterBindingTest, read_blocks_of_a_closed_handle_never_reach_the_next_open) {
    Bind({});
    BlocksReader old_reader;
    binding_->ReadBlocks(capture::kReadSizeSet1, 8, old_reader.Reply());
    binding_->ReadBlocks(capture::kReadSizeSet1, 8, old_reader.Reply());
    const Bytes frame = IpFrame(100);
    binding_->Receive(frame, static_cast<std::uint32_t>(frame.size()));
    // The handle goes: its requests are answered, what they gathered or not.
    binding_->Cleanup();
    binding_->Close();
    const std::vector<BlocksReader::Answer> old_replies = old_reader.Replies();
    ASSERT_EQ(old_replies.size(), 2u);

    ASSERT_EQ(binding_->Create(), capture::kStatusSuccess);
    BlocksReader reader;
    binding_->ReadBlocks(capture::kReadSizeSet1, 8, reader.Reply());
    EXPECT_TRUE(reader.Replies().empty());
    const Bytes next = ArpFrame();
    binding_->Receive(next, static_cast<std::uint32_t>(next.size()));
    binding_->ReceiveComplete();
    const std::vector<BlocksReader::Answer> replies = reader.Replies();
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].blocks.size(), 1u);
    EXPECT_EQ(Sequence(replies[0].blocks[0]), 1u);
    ASSERT_EQ(Records(replies[0].blocks[0]).size(), 1u);
    EXPECT_EQ(Records(replies[0].blocks[0])[0].frame_length, next.size());
}

TEST_F(AdapterBindingTest, lossless_play_into_read_blocks_brings_every_frame_once_in_order) {
    driver::DriverSettings settings;
    settings.multi_cpu = 2;
    Bind(settings);
    std::vector<Bytes> frames;
    for (std::uint32_t i = 0; i < 400; ++i) {
        Bytes frame = IpFrame(200 + i % 700, i % 3 == 0 ? kLocal3 : kLocal2, kRemote2);
        frame[40] = static_cast<std::uint8_t>(i);
        frame[41] = static_cast<std::uint8_t>(i >> 8);
        frames.push_back(frame);
    }
    std::thread player([&] {
        for (const Bytes& frame : frames) {
            if (!binding_->WaitForRoom()) return;
            binding_->Receive(frame, static_cast<std::uint32_t>(frame.size()));
        }
        binding_->Drain();
    });
    // Two requests of up to three blocks wait on each set; each reply asks for one more.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> received[2];
    std::uint32_t last_sequence[2] = {0, 0};
    std::size_t total = 0;
    int wrong = 0;
    bool stop = false;
    std::function<void(int)> ask = [&](int set) {
        binding_->ReadBlocks(set == 0 ? capture::kReadSizeSet1 : capture::kReadSizeSet2, 3,
                             [&, set](capture::DeviceStatus, std::span<const std::uint8_t> payload) {
                                 {
                                     std::lock_guard guard(lock);
                                     capture::BlockList list(payload);
                                     int blocks = 0;
                                     while (!list.Done()) {
                                         const auto block = list.Next();
                                         const Bytes copy(block.begin(), block.end());
                                         // Consecutive blocks: none was dropped.
                                         if (Sequence(copy) != ++last_sequence[set]) ++wrong;
                                         for (const Record& record : Records(copy)) {
                                             received[set].push_back(record.captured);
                                             ++total;
                                         }
                                         ++blocks;
                                     }
                                     if (blocks > 3) ++wrong;
                                     changed.notify_all();
                                     if (stop) return;
                                 }
                                 ask(set);
                             });
    };
    for (int set = 0; set < 2; ++set) {
        ask(set);
        ask(set);
    }
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(20), [&] { return total >= frames.size(); });
        stop = true;
    }
    player.join();
    binding_.reset();
    ASSERT_EQ(total, frames.size());
    EXPECT_EQ(wrong, 0);
    std::vector<Bytes> expected[2];
    for (std::uint32_t i = 0; i < frames.size(); ++i) expected[i % 3 == 0 ? 1 : 0].push_back(frames[i]);
    EXPECT_EQ(received[0], expected[0]);
    EXPECT_EQ(received[1], expected[1]);
}

TEST_F(AdapterBindingTest, waits_end_when_interrupted) {
    driver::DriverSettings settings;
    binding_ = std::make_unique<driver::AdapterBinding>(settings, kLocalNetwork, adapter_);
    // The device is closed: lossless play waits for its open.
    auto open = std::async(std::launch::async, [&] { return binding_->WaitUntilOpen(); });
    auto room = std::async(std::launch::async, [&] { return binding_->WaitForRoom(); });
    EXPECT_EQ(open.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    binding_->Interrupt();
    EXPECT_FALSE(open.get());
    EXPECT_FALSE(room.get());
    EXPECT_FALSE(binding_->Drain());
}

TEST_F(AdapterBindingTest, a_write_goes_to_the_adapter_and_completes_at_once) {
    Bind({});
    const Bytes frame = IpFrame(100);
    int completions = 0;
    binding_->Write(frame, [&](capture::DeviceStatus status, std::uint32_t bytes) {
        ++completions;
        EXPECT_EQ(status, capture::kStatusSuccess);
        EXPECT_EQ(bytes, frame.size());
    });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(adapter_.sent(), std::vector<Bytes>{frame});
    EXPECT_EQ(binding_->AdapterAddress(), adapter_.HardwareAddress());
}

}  // namespace
}  // namespace driver_test
