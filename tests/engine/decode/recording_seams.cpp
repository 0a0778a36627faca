#include "tests/engine/decode/recording_seams.h"

#include <cstdio>

#include "engine/accesslog/application_seam.h"
#include "engine/actions/blocking_actions_seam.h"

namespace test_frames {

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

}  // namespace

RecordingSeams::RecordingSeams() {
    using namespace engine;
    ApplicationSeam() = ApplicationCalls{
        [this](FrameFacts& facts) {
            calls.push_back("RecogniseApplication");
            if (recognise) recognise(facts);
        },
        [this](FrameFacts&) { calls.push_back("RecogniseNewsReply"); },
        [this](FrameFacts& facts) {
            calls.push_back("TrackSocks");
            if (track_socks) track_socks(facts);
        },
        [this](FrameFacts&) { calls.push_back("TrackSession"); },
    };
    BlockingActionsSeam() = BlockingActionCalls{
        [this](const capture::HardwareAddress&, std::span<const uint8_t>, std::span<const uint8_t>) {
            calls.push_back("PolicyMessage");
            return policy_handled;
        },
        [this](const ConnectionEntry&, bool swapped, std::span<const uint8_t>) {
            calls.push_back(std::string("SendHttpBlockPage(") + (swapped ? "swapped" : "") + ")");
            return page_result;
        },
        [this](uint32_t sender, uint16_t kind, const capture::HardwareAddress&, std::span<const uint8_t>,
               int* action, bool plain, bool force) {
            calls.push_back("BlockConnection(" + Hex(sender) + "," + std::to_string(kind) + "," +
                            (plain ? "plain" : "") + "," + (force ? "force" : "") + ")");
            *action = block_result ? block_action : 0;
            return block_result;
        },
        [this](uint32_t from, uint32_t to, int action, bool success) {
            calls.push_back("LogBlock(" + Hex(from) + "," + Hex(to) + "," + std::to_string(action) + "," +
                            (success ? "OK" : "Fail") + ")");
        },
        [this](uint32_t a, uint32_t b, std::optional<std::string_view> text) {
            calls.push_back("NotifyBlockedUser(" + Hex(a) + "," + Hex(b) + "," + std::string(text.value_or("-")) + ")");
            return notify_result;
        },
    };
}

RecordingSeams::~RecordingSeams() {
    using namespace engine;
    ApplicationSeam() = DefaultApplicationCalls();
    BlockingActionsSeam() = DefaultBlockingActionCalls();
}

std::vector<std::string> RecordingSeams::CallsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    }
    return out;
}

}  // namespace test_frames
