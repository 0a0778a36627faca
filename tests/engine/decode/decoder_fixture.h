#pragma once
// A decoder on a small connection table of its own, with a fake clock, the local subnet
// 192.168.1.0/24 (the engine at .10), the real recognisers and name parsers (the names go to a
// recording name store), the real blocking rules (an empty rule table, its settings file in a
// folder of the test's own) resolving connections with fake identities, the real blocking
// actions with recording fakes of what they send out (recording_seams.h), and this thread's
// message queue standing in for the resolving loop.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/decode/decode_packet.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/stream_table.h"
#include "platform/runtime/fake_clock.h"
#include "platform/runtime/message_queue.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/recording_seams.h"
#include "tests/engine/decode/scripted_buffer.h"
#include "tests/engine/names/recording_name_store.h"
#include "tests/support/temp_dir.h"

namespace test_frames {

// 2001-01-01 00:00:00 UTC, the fake clock's start: a whole minute and a whole quarter hour.
inline constexpr uint32_t kStartTime = 978307200;

inline const Mac kHostMac = MacOf(0x10);    // a local workstation
inline const Mac kPeerMac = MacOf(0x20);    // another local node
inline const Mac kRouterMac = MacOf(0x01);  // the way to remote sites
inline const Mac kEngineMac = MacOf(0xEE);  // the monitoring machine's adapter
inline const Mac kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline const uint32_t kHost = Ip(192, 168, 1, 50);
inline const uint32_t kPeer = Ip(192, 168, 1, 60);
inline const uint32_t kEngine = Ip(192, 168, 1, 10);
inline const uint32_t kSite = Ip(93, 184, 216, 34);

class DecoderTest : public ::testing::Test {
protected:
    DecoderTest();
    ~DecoderTest() override;

    // Plays one frame (or an idle read) through DecodePacket.
    void Decode(const Bytes& frame, uint16_t frame_length = 0, uint64_t timestamp = 0);
    void DecodeIdle();
    void AdvanceSeconds(int64_t seconds);

    // Minute messages posted to the resolving loop since the last call.
    int TakeMinuteMessages();

    // The entry of a key as the decoder builds it from a frame between these ends (in either
    // direction), or null.
    const engine::ConnectionEntry* Entry(const Mac& mac1, uint32_t ip1, const Mac& mac2, uint32_t ip2,
                                         uint16_t kind, uint16_t service, uint16_t client = 0);
    // Every entry in use, in slot order.
    std::vector<engine::ConnectionEntry> Entries();

    // The identity the resolution gives an end of this address: its entry in `ids_`, else user 1
    // on the machine of the last byte for a local address, the remote site of the last byte for
    // any other. A named end is the site `site_ids_` gives its name (else remote site 0x100).
    uint32_t IdOf(uint32_t address) const;
    // Adds a rule that blocks the members' connections to any site at any time, with this block
    // message, and marks the rules changed as the console's ApplyRules does: the decoder rebuilds
    // its masks at its next frame. Returns the rule's index.
    int BlockEverywhere(const std::vector<uint32_t>& members, const std::string& message = "Not now");

    std::shared_ptr<platform::runtime::FakeClock> clock_;
    std::unique_ptr<platform::runtime::ScopedClock> scoped_clock_;
    engine::ConnectionTable table_;
    engine::StreamTable streams_;
    engine::DecoderState state_;
    engine::DecoderContext context_;
    RecordingSeams seams_;
    std::map<uint32_t, uint32_t> ids_;
    std::map<std::string, uint32_t> site_ids_;
    test_support::TempDir rules_dir_{"vtl-decoder-rules"};
    // What the name parsers learn from the frames.
    engine::test_names::RecordingNameStore names_;
    ScriptedBuffer buffer_;
    std::unique_ptr<platform::runtime::MessageQueue> queue_;
};

}  // namespace test_frames
