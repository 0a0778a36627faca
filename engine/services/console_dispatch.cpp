// The dispatch thread of one console connection: the first request frame and its checks, the
// reading of the requests whose data the server reads itself (QueryReport, GetNextSchedule,
// SaveSchedule), the handler, the error reply and the orderly close.

#include <array>
#include <mutex>

#include "engine/core/engine_settings.h"
#include "engine/services/console_limits.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "engine/services/console_server_run.h"
#include "engine/services/report_request.h"
#include "engine/services/socket_status.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"
#include "include/password/change_password.h"

namespace engine {
namespace {

namespace rt = platform::runtime;
using console::ConsoleRequest;
using platform::net::ShutdownHow;

// How long a closing connection waits for the client's "DONE".
constexpr std::uint32_t kDoneWaitMs = 30000;

using FrameBuffer = std::array<std::uint8_t, console::kMaxFrameSize>;

// Whether a frame's text (up to its NUL) holds anything but blanks: ids, or what ends the
// request as malformed.
bool BringsText(std::span<const std::uint8_t> data) {
    for (const std::uint8_t byte : data) {
        if (byte == 0) return false;
        if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r') return true;
    }
    return false;
}

// Further frames of a node list: code 1, not acknowledged. A frame that brings no id starts no
// new wait, so a peer cannot hold the connection with empty frames.
NextFrameData NodeListFrames(ConsoleConnection& connection, FrameBuffer& buffer) {
    return [&connection, &buffer, fresh = true](std::span<const std::uint8_t>* data) mutable {
        std::span<std::uint8_t> frame_data;
        const int error = ReadContinuationFrame(
            connection, buffer, console::RequestCode(ConsoleRequest::QueryReport), &frame_data,
            false, fresh ? FrameWait::kFresh : FrameWait::kSameDeadline);
        *data = frame_data;
        fresh = BringsText(frame_data);
        return error;
    };
}

// A node list longer than there can be nodes was refused before any frame of it was awaited.
void LogRefusedNodeList(const ConsoleConnection& connection, std::uint32_t refused_count) {
    if (refused_count != 0) LogConsoleLimit(ConsoleLimit::kNodeCount, connection.peer, refused_count);
}

int ServeQueryReport(ConsoleConnection& connection, std::span<const std::uint8_t> data) {
    if (Settings().BlockOnlyMode) return console::kFunctionNotImplemented;
    FrameBuffer buffer;
    console::ReportParams params;
    std::uint32_t refused_count = 0;
    const int read_error =
        ReadReportRequest(data, NodeListFrames(connection, buffer), &params, &refused_count);
    LogRefusedNodeList(connection, refused_count);
    if (read_error != 0) return read_error;
    const ConsoleRequestCalls& calls = ConsoleRequestSeam();
    std::uint32_t login_group = password::kAdministratorGroup;
    if (const int error = calls.LimitReport(connection, &params, &login_group); error != 0) {
        return error;
    }
    return calls.RunReport(connection, params, login_group);
}

int ServeSchedule(ConsoleConnection& connection, std::uint16_t code,
                  std::span<const std::uint8_t> data) {
    if (Settings().BlockOnlyMode) return console::kFunctionNotImplemented;
    FrameBuffer buffer;
    console::ScheduleEntry entry;
    std::uint32_t refused_count = 0;
    const int read_error =
        ReadScheduleRequest(data, NodeListFrames(connection, buffer), &entry, &refused_count);
    LogRefusedNodeList(connection, refused_count);
    if (read_error != 0) return read_error;
    const ConsoleRequestCalls& calls = ConsoleRequestSeam();
    return code == console::RequestCode(ConsoleRequest::GetNextSchedule)
               ? calls.GetNextSchedule(connection, entry)
               : calls.SaveSchedule(connection, entry);
}

// 0 when the request was served and answered; an error number to answer; kCloseWithoutReply.
int ServeRequest(ConsoleConnection& connection) {
    FrameBuffer frame;
    std::size_t size = 0;
    int receive_error = 0;
    switch (ReadFirstFrame(connection, frame, &size, &receive_error)) {
    case FirstFrame::kRead:
        break;
    case FirstFrame::kBadMagic:
        return console::kRequestMalformed;
    case FirstFrame::kClosed:
    case FirstFrame::kTimedOut:
        return kCloseWithoutReply;
    case FirstFrame::kReceiveFailed:
        return receive_error;
    }

    console::MsgHeader header;
    console::DecodeMsgHeader(frame, &header);
    if (header.Kind != console::kRequestKind) return kCloseWithoutReply;
    if (header.Length < console::kRequestCodeSize) return console::kRequestMalformed;
    const std::uint16_t code = console::LoadU16Be(&frame[console::kMsgHeaderSize]);
    constexpr std::size_t kDataStart = console::kMsgHeaderSize + console::kRequestCodeSize;
    const std::span<std::uint8_t> data = std::span(frame).subspan(kDataStart, size - kDataStart);
    if (code < console::kFirstRequestCode || code > console::kLastRequestCode) {
        return console::kFunctionNotSupported;
    }

    const ConsoleRequestCalls& calls = ConsoleRequestSeam();
    if (const int error = calls.CheckAccess(connection, code); error != 0) return error;
    if (console::IsChangingRequest(code)) {
        if (const int error = calls.ClaimChange(connection, code); error != 0) return error;
    }
    switch (static_cast<ConsoleRequest>(code)) {
    case ConsoleRequest::QueryReport:
        return ServeQueryReport(connection, data);
    case ConsoleRequest::GetNextSchedule:
    case ConsoleRequest::SaveSchedule:
        return ServeSchedule(connection, code, data);
    default:
        return (*RequestHandler(calls, code))(connection, data);
    }
}

// The end of an exchange: this side stops sending, the client's "DONE" (four bytes without a
// header, sent once it has read the reply) is read and dropped, and the connection goes. A peer
// that sent no whole request in time gets no reply and is not waited for.
void CloseConnection(ConsoleServerRun& run, std::unique_ptr<ConsoleConnection> owned) {
    ConsoleConnection& connection = *owned;
    const int number = connection.socket.Number();
    connection.socket.Shutdown(ShutdownHow::kSend);
    SetSocketStatus(number, "shutdown");
    if (connection.input.Held() == 0 && !connection.timed_out) {
        FrameBuffer rest;
        std::size_t received = 0;
        connection.socket.Receive(rest, kDoneWaitMs, &received);
    }
    connection.socket.Shutdown(ShutdownHow::kReceive);
    SetSocketStatus(number, "shutdown recv");
    // Before the socket is closed: its number may name a new connection at once.
    ConsoleRequestSeam().ConnectionClosing(connection);
    SetSocketStatus(number, {});

    rt::Thread own_thread;
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        // Closed under the lock, so that a stopping listener never shuts down a closed socket.
        std::erase(run.live, &connection);
        connection.socket.Close();
        if (connection.slot != kNoSlot) {
            own_thread = std::move(run.slots[static_cast<std::size_t>(connection.slot)]);
        }
        if (--run.count == 0) run.idle.Set();
    }
}

}  // namespace

int DispatchRPC(const std::shared_ptr<ConsoleServerRun>& run,
                std::unique_ptr<ConsoleConnection> connection) {
    const int result = ServeRequest(*connection);
    if (result > 0) SendErrorReply(*connection, result);
    CloseConnection(*run, std::move(connection));
    return result == 0 ? 0 : 1;
}

}  // namespace engine
