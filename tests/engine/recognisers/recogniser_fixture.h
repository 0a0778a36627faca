#pragma once
// Runs the recognisers on frames built by the test frame generator, against a connection table of
// the test's own and the engine's stream table, the way DecodePacket prepares a frame for them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/decode/frame_facts.h"
#include "engine/tables/connection_table.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace test_recognisers {

using test_frames::Bytes;

inline const uint32_t kClient = test_frames::Ip(192, 168, 1, 50);
inline const uint32_t kServer = test_frames::Ip(10, 0, 0, 20);

class RecogniserTest : public ::testing::Test {
protected:
    RecogniserTest();
    ~RecogniserTest() override;

    // A TCP segment; `to_server` sends it from the client's port 40000 to the server's port.
    engine::FrameFacts& Tcp(uint16_t server_port, uint8_t flags, std::string_view payload,
                            bool to_server = true);
    engine::FrameFacts& Udp(uint16_t server_port, std::string_view payload, bool to_server = true);

    // The frame's entry as it stands now.
    engine::ConnectionEntry& Entry();
    std::string Name() { return std::string(Entry().name); }
    // How many slots hold the key of the last frame (fresh entries leave older ones behind).
    int SlotsWithKey();

    engine::ConnectionTable table_;
    std::vector<Bytes> frames_;  // kept alive: URLs point into them
    std::vector<std::unique_ptr<engine::FrameFacts>> facts_;

private:
    engine::FrameFacts& Prepare(Bytes frame);
};

}  // namespace test_recognisers
