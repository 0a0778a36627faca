#pragma once
// Recording test doubles of what DecodePacket still reaches through replaceable calls: the
// blocking rules, the application recognisers and sessions, and the blocking actions. The name
// parsers and the route tracer are the real ones (the names go to the fixture's name store). Each call is noted by name with its arguments; results and behaviours are set per
// test. The seams are restored to their defaults at the end of the scope.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/decode/frame_facts.h"
#include "engine/tables/connection_table.h"

namespace test_frames {

class RecordingSeams {
public:
    // `table` is the connection table the fake ResolveConnection works on.
    explicit RecordingSeams(engine::ConnectionTable& table);
    ~RecordingSeams();
    RecordingSeams(const RecordingSeams&) = delete;
    RecordingSeams& operator=(const RecordingSeams&) = delete;

    // Every call in order, as "Name" or "Name(arguments)".
    std::vector<std::string> calls;
    // The calls whose name begins with `prefix`.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
    void Clear() { calls.clear(); }

    // Blocking rules.
    bool rules_changed = false;
    uint32_t rule_state_time = 0;
    // The fake ResolveConnection: on a hand-over the ends get these IDs (ID 1, ID 2 of the key);
    // the connection is blocked when `block` says so; rule index and message as given.
    uint32_t id1 = 0x00010001;
    uint32_t id2 = 0x80000001;
    std::function<bool(const engine::ConnectionEntry&)> block = [](const engine::ConnectionEntry&) { return false; };
    uint32_t rule_index = 0;
    std::optional<std::string> rule_message = "Not now";

    // Blocking actions.
    bool policy_handled = false;
    int page_result = 1;       // SendHttpBlockPage: the page went out
    bool block_result = true;  // BlockConnection wrote a frame
    int block_action = 2;      // ... and this was its action
    int notify_result = 1;

    // The application recogniser's behaviour, when a test gives one.
    std::function<void(engine::FrameFacts&)> recognise;
    std::function<void(engine::FrameFacts&)> track_socks;

private:
    engine::ConnectionTable& table_;
};

}  // namespace test_frames
