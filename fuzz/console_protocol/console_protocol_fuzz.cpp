// Fuzzes what the console protocol server reads from a peer: the bytes of a connection taken
// apart into frames, the QueryReport and schedule requests with their node ids continued over
// further frames, and the tokens of the other requests.
//
// Input: one byte that sets how many bytes each receive delivers (1 to 256), then the byte
// stream of one connection. Frames are taken as the server takes them, one after another, the
// bytes behind a frame kept for the next; the first frame is read as its request reads it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/services/frame_assembler.h"
#include "engine/services/report_request.h"
#include "include/console/console_request.h"
#include "include/console/next_token.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// A connection's bytes, delivered `chunk` at a time.
class Stream {
public:
    Stream(std::span<const std::uint8_t> bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

    // The next whole frame, copied out; false when the stream ends first or the frame is bad.
    bool NextFrame(std::vector<std::uint8_t>* frame, console::MsgHeader* header) {
        for (;;) {
            switch (input_.Check(header)) {
            case engine::FrameAssembler::State::kComplete: {
                const std::span<const std::uint8_t> whole = input_.Frame();
                Check(whole.size() == console::kMsgHeaderSize + header->Length);
                Check(whole.size() <= console::kMaxFrameSize);
                frame->assign(whole.begin(), whole.end());
                input_.DropFrame();
                return true;
            }
            case engine::FrameAssembler::State::kBadMagic:
            case engine::FrameAssembler::State::kTooLong:
                return false;
            case engine::FrameAssembler::State::kNeedMore:
                break;
            }
            const std::span<std::uint8_t> space = input_.Space();
            Check(!space.empty());
            const std::size_t n = std::min({chunk_, space.size(), bytes_.size() - at_});
            if (n == 0) return false;
            std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, space.begin());
            input_.Received(n);
            at_ += n;
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
    engine::FrameAssembler input_;
};

bool IsRequest(const console::MsgHeader& header) {
    return header.Kind == console::kRequestKind && header.Length >= console::kRequestCodeSize;
}

std::uint16_t CodeOf(const std::vector<std::uint8_t>& frame) {
    return console::LoadU16Be(&frame[console::kMsgHeaderSize]);
}

// Further frames of a node list: requests of code 1, as the server reads them.
engine::NextFrameData NodeListFrames(Stream& stream, std::vector<std::uint8_t>& frame) {
    return [&stream, &frame](std::span<const std::uint8_t>* data) {
        console::MsgHeader header;
        if (!stream.NextFrame(&frame, &header)) return int{console::kConnectionLost};
        if (!IsRequest(header) || CodeOf(frame) != 1) return int{console::kRequestMalformed};
        *data = std::span(frame).subspan(console::kMsgHeaderSize + console::kRequestCodeSize);
        return 0;
    };
}

void CheckParams(const console::ReportParams& params) {
    Check(params.NodeIds.size() == params.NodeCount);
}

void ReadTokens(std::span<const std::uint8_t> data) {
    std::vector<char> text(data.begin(), data.end());
    char* cursor = text.data();
    std::size_t remaining = text.size();
    for (;;) {
        char* token = nullptr;
        char delimiter = 'x';
        const std::size_t before = remaining;
        const int length = console::NextToken(&cursor, &remaining, &token, &delimiter);
        if (length <= 0 && before == 0) break;
        if (length < 0) {
            Check(remaining == before);
            break;
        }
        Check(remaining == before - static_cast<std::size_t>(length) - 1);
        Check(token[length] == '\0');
        Check(std::string_view("=,;:>\n").find(delimiter) != std::string_view::npos || delimiter == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Stream stream(std::span(data + 1, size - 1), std::size_t{data[0]} + 1);
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> more;
    console::MsgHeader header;
    if (!stream.NextFrame(&first, &header) || !IsRequest(header)) return 0;

    const std::span<const std::uint8_t> request =
        std::span(first).subspan(console::kMsgHeaderSize + console::kRequestCodeSize);
    switch (static_cast<console::ConsoleRequest>(CodeOf(first))) {
    case console::ConsoleRequest::QueryReport: {
        console::ReportParams params;
        if (engine::ReadReportRequest(request, NodeListFrames(stream, more), &params) == 0) {
            CheckParams(params);
        }
        break;
    }
    case console::ConsoleRequest::GetNextSchedule:
    case console::ConsoleRequest::SaveSchedule: {
        console::ScheduleEntry entry;
        if (engine::ReadScheduleRequest(request, NodeListFrames(stream, more), &entry) == 0) {
            Check(request.size() >= console::kScheduleHeaderSize);
            CheckParams(entry.Params);
        }
        break;
    }
    default:
        // The other requests read tokens, frame after frame.
        ReadTokens(request);
        while (stream.NextFrame(&more, &header)) {
            if (IsRequest(header)) ReadTokens(std::span(more).subspan(20));
        }
        break;
    }
    return 0;
}
