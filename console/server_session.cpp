#include "console/server_session.h"

#include <cstring>

#include "console/console_strings.h"
#include "console/server_errors.h"
#include "include/console/console_request.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/message_box.h"

namespace console {

namespace ui = platform::ui;

namespace {

constexpr std::uint32_t kNoWriteAccessText = 41;

std::unique_ptr<CServerSession>& TheSession() {
    static std::unique_ptr<CServerSession> session = std::make_unique<CServerSession>();
    return session;
}

}  // namespace

SessionReply ReadSessionReply(const char* data, unsigned length) {
    if (data == nullptr || length == 0) return {std::nullopt, true};  // the session ends with the session
    if (IsErrorReply(data, length)) return {ReadErrorReply(data, length), false};
    if (length == 4) {
        std::uint8_t b[4];
        std::memcpy(b, data, 4);
        if (b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0) return {kResultSuccess, true};
    }
    return {kResultBadFormat, false};
}

CSessionSocket::CSessionSocket(ui::HWND window) : window_(window) {}

void CSessionSocket::SendClose() { StartRequest(); }

RequestBody CSessionSocket::BuildRequest() {
    const ConsoleRequest request = state_ == kClosing ? ConsoleRequest::CloseSession : ConsoleRequest::OpenSession;
    return {RequestCode(request), {}};
}

bool CSessionSocket::OnReply(const char* data, unsigned length, bool) {
    const SessionReply reply = ReadSessionReply(data, length);
    if (reply.result) OnDone(*reply.result);
    return reply.keep;
}

void CSessionSocket::OnDone(int code) {
    if (code == kResultSuccess) {
        if (state_ == kOpening) {
            // The connection stays up and says nothing more until the session closes.
            state_ = kOpen;
        } else if (state_ == kClosing) {
            CServerSocket::OnDone(code);
            state_ = kClosed;
        }
        return;
    }
    CServerSocket::OnDone(code);
    if (state_ == kOpening) {
        state_ = kFailed;
        ui::MessageBox(ConsoleStringWith(kNoWriteAccessText, GetServerErrorText(code)), "", ui::MB_OK);
    } else if (state_ == kClosing) {
        state_ = kClosed;
    } else {
        state_ = kFailed;
    }
}

void CSessionSocket::OnClose(int error) {
    if (state_ == kClosed || state_ == kFailed || state_ == kLost) return;
    state_ = kLost;
    if (window_ != nullptr) ui::PostMessage(window_, kSessionLostMessage, 0, static_cast<ui::LPARAM>(error));
}

CServerSession::~CServerSession() = default;

bool CServerSession::Open(ui::HWND window) {
    if (state_ == kSessionNone || state_ == kSessionRestricted) return false;
    if (count_ > 0) {
        ++count_;
        state_ = kSessionOpen;
        return true;
    }
    socket_ = std::make_unique<CSessionSocket>(window);
    socket_->SetSocketState(CSessionSocket::kOpening);
    if (!socket_->Connect()) {
        socket_->SetSocketState(CSessionSocket::kFailed);
    } else {
        WaitWhile(CSessionSocket::kOpening);
    }
    if (socket_->SocketState() == CSessionSocket::kOpen) {
        count_ = 1;
        state_ = kSessionOpen;
        return true;
    }
    socket_.reset();
    return false;
}

bool CServerSession::Close() {
    if (state_ != kSessionOpen) return false;
    if (--count_ > 0) return true;  // an outer opener still holds the session
    if (socket_ && socket_->SocketState() == CSessionSocket::kOpen) {
        socket_->SetSocketState(CSessionSocket::kClosing);
        socket_->SendClose();
        WaitWhile(CSessionSocket::kClosing);
    }
    socket_.reset();
    state_ = kSessionFullAccess;
    return true;
}

void CServerSession::TakeLogin(int state) {
    if (state_ == kSessionNone) state_ = state;
}

void CServerSession::WaitWhile(int state) {
    CSessionSocket& socket = *socket_;
    if (!ui::RunLoopUntil([&socket, state] { return socket.SocketState() != state; })) {
        socket.SetSocketState(CSessionSocket::kFailed);
    }
}

CServerSession& ServerSession() { return *TheSession(); }

void ResetServerSession() { TheSession() = std::make_unique<CServerSession>(); }

}  // namespace console
