#include "tests/engine/decode/recording_seams.h"

#include <cstdio>
#include <fstream>

#include "engine/actions/block_action_calls.h"
#include "engine/core/engine_log.h"

namespace test_frames {

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// An Ethernet II frame with an IPv4 packet: a TCP segment with data is the block page, one
// without the reset; ICMP the unreachable message.
std::string DescribeFrame(std::span<const uint8_t> frame) {
    if (frame.size() < 34) return "?";
    const std::string to = ">" + Hex(frame[5]);
    const size_t ip = 14;
    const size_t header = (frame[ip] & 0x0F) * 4u;
    const uint8_t protocol = frame[ip + 9];
    if (protocol == 1) return "Icmp" + to;
    if (protocol != 6 || frame.size() < ip + header + 20) return "?" + to;
    const size_t tcp = ip + header;
    const size_t total = (size_t(frame[ip + 2]) << 8) | frame[ip + 3];
    const size_t data = total - header - (frame[tcp + 12] >> 4) * 4u;
    return (data > 0 ? "Page" : "Reset") + to;
}

}  // namespace

RecordingSeams::RecordingSeams() : saved_log_path_(engine::EngineLogPath()) {
    using namespace engine;
    SetEngineLogPath(log_dir_.Path() + "/vtldata.log");
    BlockActionCalls& actions = BlockActionSeam();
    actions.WriteFrame = [this](std::span<const uint8_t> frame) {
        const std::string what = DescribeFrame(frame);
        const bool refused = refuse(what);
        calls.push_back("Frame(" + what + (refused ? " refused" : "") + ")");
        return !refused;
    };
    actions.OwnHardwareAddress = [] { return capture::HardwareAddress{0x02, 0, 0, 0, 0, 0xEE}; };
    actions.GetIDAddress = [](uint32_t) { return 0u; };
    // An end's machine (or site) name is its ID in hex.
    actions.GetIDNames = [](uint32_t id) { return std::optional<IdNames>(IdNames{"", Hex(id)}); };
    actions.SendNetWareNotice = [](uint32_t, std::string_view) { return 0; };
    actions.WriteMessengerMailslot = [this](uint32_t, std::string_view machine, std::span<const uint8_t> data) {
        // Sender, NUL, recipient, NUL, text.
        const std::string bytes(data.begin(), data.end());
        const size_t text = bytes.find('\0', bytes.find('\0') + 1);
        calls.push_back("Notice(" + std::string(machine) + "," +
                        (text == std::string::npos ? std::string() : bytes.substr(text + 1)) + ")");
        return notice_error;
    };
}

RecordingSeams::~RecordingSeams() {
    using namespace engine;
    BlockActionSeam() = DefaultBlockActionCalls();
    SetEngineLogPath(saved_log_path_);
}

std::vector<std::string> RecordingSeams::CallsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    }
    return out;
}

std::vector<std::string> RecordingSeams::BlockLines() const {
    std::vector<std::string> out;
    std::ifstream log(log_dir_.Path() + "/vtldata.log");
    std::string line;
    while (std::getline(log, line)) {
        const size_t block = line.find("Block: ");
        if (block != std::string::npos) out.push_back(line.substr(block));
    }
    return out;
}

}  // namespace test_frames
