// Following the engine's recording of the blocks it read, written byte by byte from its layout:
// a header with the subnets, then items of a marker, the block's byte count, its time and the block.

#include <gtest/gtest.h>

#include <fstream>

#include "include/capture/block_builder.h"
#include "include/capture/capture_block.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_support/block_recording.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes Header() {
    Bytes out = {'^', '^', '^', '^', '^', '^', '^', '^'};
    PutLe32(out, 1);
    const Bytes subnet = {192, 0, 2, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    out.insert(out.end(), subnet.begin(), subnet.end());
    return out;
}

Bytes BlockItem(int frames, std::uint32_t sequence) {
    Bytes block(capture::kMaxBlockSize);
    capture::BlockBuilder builder(block);
    const Bytes frame(60, 0x11);
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(builder.Append(1000 + i, 60, frame));
    block.resize(builder.Finish(sequence));
    Bytes out = {'&', '^', '&', '^', '&', '^', '&', '^'};
    PutLe32(out, static_cast<std::uint32_t>(block.size()));
    PutLe32(out, 1772440200);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

void Append(const std::string& path, const Bytes& bytes, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

TEST(BlockRecordingTest, items_are_counted_as_they_are_written_and_a_half_written_one_waits) {
    test_support::TempDir dir;
    const std::string path = dir.Join("demo-blocks.rec");
    demo::RecordingReader reader(path);
    EXPECT_TRUE(reader.Update());  // not made yet
    EXPECT_EQ(reader.tally().blocks, 0u);

    const Bytes header = Header();
    Append(path, header, 10);  // part of the header
    EXPECT_TRUE(reader.Update());
    Append(path, Bytes(header.begin() + 10, header.end()), header.size() - 10);
    const Bytes first = BlockItem(3, 1);
    Append(path, first, first.size());
    const Bytes second = BlockItem(2, 2);
    Append(path, second, 20);  // the head and a little of the block
    EXPECT_TRUE(reader.Update());
    EXPECT_EQ(reader.tally().blocks, 1u);
    EXPECT_EQ(reader.tally().frames, 3u);

    Append(path, Bytes(second.begin() + 20, second.end()), second.size() - 20);
    Append(path, header, header.size());  // a new start, as after a reset
    const Bytes empty = BlockItem(0, 3);
    Append(path, empty, empty.size());
    EXPECT_TRUE(reader.Update());
    EXPECT_EQ(reader.tally().blocks, 3u);
    EXPECT_EQ(reader.tally().frames, 5u);
}

TEST(BlockRecordingTest, a_file_that_is_no_recording_is_refused) {
    test_support::TempDir dir;
    const std::string path = dir.WriteFile("demo-blocks.rec", "this is not a recording of capture blocks");
    demo::RecordingReader reader(path);
    EXPECT_FALSE(reader.Update());
}

}  // namespace
