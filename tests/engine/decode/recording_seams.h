#pragma once
// Recording test doubles of what DecodePacket still reaches through replaceable calls: the
// application recognisers and sessions, and the blocking actions. The name parsers, the route
// tracer and the blocking rules are the real ones. Each call is noted by name with its
// arguments; results and behaviours are set per test. The seams are restored to their defaults
// at the end of the scope.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/decode/frame_facts.h"

namespace test_frames {

class RecordingSeams {
public:
    RecordingSeams();
    ~RecordingSeams();
    RecordingSeams(const RecordingSeams&) = delete;
    RecordingSeams& operator=(const RecordingSeams&) = delete;

    // Every call in order, as "Name" or "Name(arguments)".
    std::vector<std::string> calls;
    // The calls whose name begins with `prefix`.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
    void Clear() { calls.clear(); }

    // Blocking actions.
    bool policy_handled = false;
    int page_result = 1;       // SendHttpBlockPage: the page went out
    bool block_result = true;  // BlockConnection wrote a frame
    int block_action = 2;      // ... and this was its action
    int notify_result = 1;

    // The application recogniser's behaviour, when a test gives one.
    std::function<void(engine::FrameFacts&)> recognise;
    std::function<void(engine::FrameFacts&)> track_socks;
};

}  // namespace test_frames
