#include "engine/services/console_connection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine_strings.h"
#include "engine/services/console_limits.h"
#include "engine/services/socket_status.h"
#include "include/console/console_request.h"
#include "platform/net/winsock_errors.h"

namespace engine {
namespace {

using console::MsgHeader;

constexpr int kMaxNoAcks = 4;
constexpr char kAck[] = "ACK";  // sent with its NUL
constexpr char kNoAck[] = "NOACK";  // sent without

enum StringId : unsigned {
    kSocketErrorText = 1054,
    kConnectionRefusedText = 1055,
    kUnknownMachineText = 1056,
};

std::span<const std::uint8_t> Bytes(const char* text, std::size_t size) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text), size);
}

std::string SocketErrorText(int error) {
    if (error == platform::net::kWsaEconnrefused) {
        return std::string(EngineStringText(kConnectionRefusedText).value_or(""));
    }
    if (error == platform::net::kWsaHostNotFound) {
        return std::string(EngineStringText(kUnknownMachineText).value_or(""));
    }
    std::string text(EngineStringText(kSocketErrorText).value_or("Socket error %d."));
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(error));
    }
    return text;
}

// "RPC send error %s, data:%s": the frame read as a text, which stops at the NUL of its Magic.
void LogSendError(int error, std::span<const std::uint8_t> frame) {
    const auto* chars = reinterpret_cast<const char*>(frame.data());
    const std::string data(chars, strnlen(chars, frame.size()));
    WriteLog("RPC send error " + SocketErrorText(error) + ", data:" + data);
}

// One reply frame; 0 or the Windows Sockets number of a failed send.
int SendOneFrame(ConsoleConnection& c, std::span<const std::uint8_t> data) {
    const std::vector<std::uint8_t> frame =
        console::BuildFrame(c.next_sequence++, console::kReplyKind, data);
    const int number = c.socket.Number();
    SetSocketStatus(number, "send");
    const int error = c.socket.Send(frame);
    if (error != 0) {
        SetSocketStatus(number, "send error");
        LogSendError(error, frame);
        return error;
    }
    SetSocketStatus(number, "idle");
    return 0;
}

enum class Outcome { kFrame, kBadMagic, kTooLong, kPeerClosed, kTimedOut, kReceiveFailed };

void StartFrameWait(ConsoleConnection& c, FrameWait wait) {
    switch (wait) {
    case FrameWait::kFresh:
        c.frame_deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(RequestFrameTimeMs());
        break;
    case FrameWait::kSameDeadline:
        if (!c.frame_deadline) StartFrameWait(c, FrameWait::kFresh);
        break;
    case FrameWait::kNoLimit:
        c.frame_deadline.reset();
        break;
    }
}

// How long the next receive may wait; 0 once the deadline has passed.
std::uint32_t ReceiveWaitMs(const ConsoleConnection& c) {
    if (!c.frame_deadline) return platform::net::kNoTimeLimit;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *c.frame_deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<std::uint32_t>(left.count()) : 0;
}

// A peer that holds a connection without sending its request: closed, and said so.
void LogNoRequest(const ConsoleConnection& c) {
    LogConsoleLimit(ConsoleLimit::kNoRequest, c.peer, (RequestFrameTimeMs() + 999) / 1000);
}

// Receives until the frame at the front of the connection's input is whole, can never be, or
// the frame's deadline passes.
Outcome ReceiveFrame(ConsoleConnection& c, MsgHeader* header, int* error) {
    const int number = c.socket.Number();
    for (;;) {
        switch (c.input.Check(header)) {
        case FrameAssembler::State::kComplete:
            SetSocketStatus(number, "idle");
            return Outcome::kFrame;
        case FrameAssembler::State::kBadMagic:
            return Outcome::kBadMagic;
        case FrameAssembler::State::kTooLong:
            return Outcome::kTooLong;
        case FrameAssembler::State::kNeedMore:
            break;
        }
        SetSocketStatus(number, "recv");
        std::size_t received = 0;
        const std::uint32_t wait_ms = ReceiveWaitMs(c);
        *error = wait_ms == 0 ? platform::net::kWsaEtimedout
                              : c.socket.Receive(c.input.Space(), wait_ms, &received);
        if (*error == platform::net::kWsaEtimedout && c.frame_deadline) {
            SetSocketStatus(number, "idle");
            c.timed_out = true;
            return Outcome::kTimedOut;
        }
        if (*error != 0) {
            SetSocketStatus(number, "recv error");
            return Outcome::kReceiveFailed;
        }
        if (received == 0) {
            SetSocketStatus(number, {});
            return Outcome::kPeerClosed;
        }
        c.input.Received(received);
    }
}

// Takes the complete frame at the front into `buffer`; its size.
std::size_t TakeFrame(ConsoleConnection& c, std::span<std::uint8_t> buffer) {
    const std::span<const std::uint8_t> frame = c.input.Frame();
    const std::size_t size = std::min(frame.size(), buffer.size());
    std::copy_n(frame.begin(), size, buffer.begin());
    c.input.DropFrame();
    return size;
}

}  // namespace

bool SendFrame(ConsoleConnection& c, std::span<const std::uint8_t> data, bool close) {
    if (data.size() > console::kMaxFrameData) return false;
    if (SendOneFrame(c, data) != 0) return false;
    if (close && !data.empty()) return SendOneFrame(c, {}) == 0;
    return true;
}

bool SendErrorReply(ConsoleConnection& c, int error) {
    const std::string text = console::ErrorReplyText(error);
    return SendFrame(c, Bytes(text.c_str(), text.size() + 1), true);
}

FirstFrame ReadFirstFrame(ConsoleConnection& c, std::span<std::uint8_t> buffer, std::size_t* size,
                          int* error) {
    MsgHeader header;
    StartFrameWait(c, FrameWait::kFresh);
    switch (ReceiveFrame(c, &header, error)) {
    case Outcome::kFrame:
        c.next_sequence = static_cast<std::uint16_t>(header.Sequence + 1);
        *size = TakeFrame(c, buffer);
        return FirstFrame::kRead;
    case Outcome::kBadMagic:
        return FirstFrame::kBadMagic;
    case Outcome::kReceiveFailed:
        return FirstFrame::kReceiveFailed;
    case Outcome::kTimedOut:
        LogNoRequest(c);
        return FirstFrame::kTimedOut;
    case Outcome::kTooLong:
    case Outcome::kPeerClosed:
        break;
    }
    return FirstFrame::kClosed;
}

int ReadContinuationFrame(ConsoleConnection& c, std::span<std::uint8_t> buffer,
                          std::uint16_t expected_code, std::span<std::uint8_t>* data,
                          bool acknowledge, FrameWait wait) {
    StartFrameWait(c, wait);
    for (int no_acks = 0;; ++no_acks) {
        MsgHeader header;
        int error = 0;
        bool good = false;
        switch (ReceiveFrame(c, &header, &error)) {
        case Outcome::kReceiveFailed:
            return error;
        case Outcome::kPeerClosed:
            return console::kConnectionLost;
        case Outcome::kTooLong:
            return kCloseWithoutReply;
        case Outcome::kTimedOut:
            LogNoRequest(c);
            return kCloseWithoutReply;
        case Outcome::kBadMagic:
            // No frame boundary can be told: what was received goes.
            c.input.Clear();
            break;
        case Outcome::kFrame: {
            c.next_sequence = static_cast<std::uint16_t>(header.Sequence + 1);
            const std::size_t size = TakeFrame(c, buffer);
            good = header.Kind == console::kRequestKind &&
                   header.Length >= console::kRequestCodeSize &&
                   console::LoadU16Be(&buffer[console::kMsgHeaderSize]) == expected_code;
            if (good) {
                *data = buffer.subspan(console::kMsgHeaderSize + console::kRequestCodeSize,
                                       size - console::kMsgHeaderSize - console::kRequestCodeSize);
            }
            break;
        }
        }
        if (!acknowledge) return good ? 0 : console::kRequestMalformed;
        if (good) {
            // The reply's fate shows at the next send or receive; the request goes on.
            SendOneFrame(c, Bytes(kAck, sizeof kAck));
            return 0;
        }
        if (no_acks == kMaxNoAcks) return console::kRequestMalformed;
        if (const int sent = SendOneFrame(c, Bytes(kNoAck, sizeof kNoAck - 1)); sent != 0) {
            return sent;
        }
    }
}

}  // namespace engine
