// Fuzzes what the console reads from the server: the bytes of one request's connection taken
// apart into frames as the request socket takes them, and each frame's data read by every reply
// reader of the console.
//
// Input: one byte that sets how many bytes each receive delivers (1 to 256), then the byte
// stream of one connection. Taking frames stops where the socket stops: at a bad header, a frame
// of another kind than a reply, or the stream's end (the connection's close).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "console/login_socket.h"
#include "console/reply_frames.h"
#include "console/server_errors.h"
#include "console/server_session.h"
#include "console/server_socket.h"
#include "include/console/next_token.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckLoginReader(const char* data, unsigned length) {
    const console::LoginReply reply = console::ReadLoginReply(data, length);
    // A group comes with success only, and success only from exactly four bytes.
    Check(reply.group.has_value() == (reply.result == console::kResultSuccess));
    if (reply.group) Check(length == 4);
    if (length == 0) Check(reply.result == console::kResultConnectionLost);
}

void CheckSessionReader(const char* data, unsigned length) {
    const console::SessionReply reply = console::ReadSessionReply(data, length);
    // Every frame with data ends the open or the close one way or the other.
    Check(reply.result.has_value() == (length != 0));
    if (reply.result && *reply.result != console::kResultSuccess) Check(!reply.keep);
}

// The tokens of a frame's data, cut as a reply parser cuts them, in a copy with room for a NUL.
void CheckTokens(const char* data, unsigned length) {
    std::array<char, console::kMaxFrameData + 1> text{};
    std::copy_n(data, length, text.begin());
    char* cursor = text.data();
    std::size_t remaining = length;
    for (;;) {
        char* const before = cursor;
        const std::size_t remaining_before = remaining;
        char* token = nullptr;
        char separator = 'x';
        const int n = console::NextToken(&cursor, &remaining, &token, &separator);
        if (n < 0) {
            // No end within the rest: nothing moved.
            Check(cursor == before && remaining == remaining_before);
            return;
        }
        Check(token == before);
        if (remaining_before == 0) {
            Check(n == 0);
            return;
        }
        Check(static_cast<std::size_t>(n) < remaining_before);
        Check(remaining == remaining_before - static_cast<std::size_t>(n) - 1);
        Check(cursor == before + n + 1);
        Check(std::strlen(token) == static_cast<std::size_t>(n));
        Check(separator == '\0' || std::strchr("=,;:>\n", separator) != nullptr);
    }
}

void CheckFrame(const char* data, unsigned length) {
    CheckLoginReader(data, length);
    CheckSessionReader(data, length);
    if (console::IsErrorReply(data, length)) (void)console::GetServerErrorText(console::ReadErrorReply(data, length));
    CheckTokens(data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    console::ReplyFrames frames;
    std::size_t at = 0;
    for (;;) {
        console::ReplyFrame frame;
        const console::ReplyFrames::Next next = frames.Examine(&frame);
        if (next == console::ReplyFrames::Next::kBadFormat) break;
        if (next == console::ReplyFrames::Next::kFrame) {
            Check(frame.length <= console::kMaxFrameData);
            Check(frame.length == frame.header.Length);
            Check(console::HasProtocolMagic(frame.header));
            if (frame.header.Kind != console::kReplyKind) break;
            CheckFrame(frame.data, frame.length);
            const std::size_t before = frames.Size();
            frames.DropFrame();
            Check(frames.Size() == before - console::kMsgHeaderSize - frame.length);
            continue;
        }
        // A full buffer always holds a whole frame or a bad one: waiting could never end.
        const std::span<std::uint8_t> space = frames.FreeSpace();
        Check(!space.empty());
        const std::size_t n = std::min({chunk, space.size(), stream.size() - at});
        if (n == 0) break;
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), n, space.begin());
        frames.Received(n);
        at += n;
    }
    // The close: the readers are handed the end of the connection.
    CheckLoginReader(nullptr, 0);
    CheckSessionReader(nullptr, 0);
    return 0;
}
