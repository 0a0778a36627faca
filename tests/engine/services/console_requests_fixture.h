#pragma once
// The console protocol server serving the engine's own request handlers, with every peer allowed
// to change settings (the write session is not what these tests look at), an empty rule table
// whose calls resolve categories to themselves and count the rebuilds of the rule masks, and the
// program directory as the current directory (the user groups are found there by a relative
// name). Helpers read a reply stream frame by frame.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/services/console_server_fixture.h"

namespace engine_test {

// The data of each frame of a reply, its closing empty frame left out. Every frame must carry
// this protocol's header, Kind 9 and Sequences counting up from `first_sequence`; the last must
// be the empty frame. A failure is reported to the test, with the frames read so far.
std::vector<Bytes> ReplyFrames(const Bytes& stream, std::uint16_t first_sequence);

// The frames' data one after another.
Bytes Joined(const std::vector<Bytes>& frames);

// "%X" and its end character, as the stream replies write numbers.
std::string Hex(std::uint32_t value, char end);

class RequestsTest : public ConsoleServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The server, started at the first exchange unless the test started it.
    void EnsureServer();
    // One request on a connection of its own: everything the server sent until it shut down its
    // side (the client then says "DONE").
    Bytes Exchange(std::uint16_t code, const Bytes& data = {}, std::uint16_t sequence = 1);
    // Whole frames written at once (a request and further frames of it).
    Bytes ExchangeFrames(const Bytes& frames);

    test_support::ScopedCurrentDirectory current_directory_{machine_root_.ProgramDir()};
    std::atomic<int> rule_mask_updates_{0};
};

}  // namespace engine_test
