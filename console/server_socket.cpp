#include "console/server_socket.h"

#include <algorithm>
#include <cstring>

#include "console/console_state.h"
#include "console/server_errors.h"
#include "include/console/console_port.h"
#include "include/console/next_token.h"
#include "platform/net/winsock_errors.h"

namespace console {
namespace {

namespace ui = platform::ui;
namespace net = platform::net;

std::uint16_t& NextSequence() {
    static std::uint16_t next = 1;
    return next;
}

constexpr char kDone[] = {'D', 'O', 'N', 'E'};
constexpr char kErrorWord[] = "Error";
constexpr unsigned kErrorWordLength = sizeof kErrorWord - 1;

// Leading hexadecimal digits of a token; false when it has none.
bool ParseHex(const char* text, std::uint32_t* value) {
    std::uint32_t v = 0;
    const char* p = text;
    for (;; ++p) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        v = v << 4 | static_cast<std::uint32_t>(digit);
    }
    *value = v;
    return p != text;
}

}  // namespace

std::uint16_t TakeFrameSequence() { return NextSequence()++; }

void SetNextFrameSequence(std::uint16_t next) { NextSequence() = next; }

bool IsErrorReply(const char* data, unsigned length) {
    return data != nullptr && length >= kErrorWordLength && std::memcmp(data, kErrorWord, kErrorWordLength) == 0;
}

int ReadErrorReply(const char* data, unsigned length) {
    // Tokens are cut in place: a copy, with room for the NUL that ends a text.
    std::array<char, kMaxFrameData + 1> text{};
    length = std::min<unsigned>(length, kMaxFrameData);
    if (data != nullptr) std::copy_n(data, length, text.begin());
    char* cursor = text.data();
    std::size_t remaining = length;
    char* word = nullptr;
    char* number = nullptr;
    std::uint32_t value = 0;
    if (NextToken(&cursor, &remaining, &word) < 0 || std::strcmp(word, kErrorWord) != 0 ||
        NextToken(&cursor, &remaining, &number) <= 0 || !ParseHex(number, &value)) {
        return kResultBadFormat;
    }
    return static_cast<int>(value);
}

CServerSocket::CServerSocket() = default;

CServerSocket::~CServerSocket() = default;

bool CServerSocket::Connect() {
    if (const int error = socket_.Create(); error != 0) {
        last_error_ = error;
        OnDone(error);
        return false;
    }
    connected_ = false;
    Select(ui::FD_CONNECT | ui::FD_CLOSE);
    if (!ConnectToHost(TheConsoleState().serverAddress, ConsoleClientPort())) {
        OnDone(last_error_);
        return false;
    }
    if (last_error_ == 0) OnConnect(0);
    return true;
}

bool CServerSocket::ConnectToHost(std::string_view name, std::uint16_t port) {
    last_error_ = socket_.Connect(name, port);
    return last_error_ == 0 || last_error_ == net::kWsaEwouldblock;
}

void CServerSocket::Cancel() { OnDone(kResultCancelled); }

void CServerSocket::PollPending() {
    if (done_ || !connected_ || !socket_.Valid()) return;
    std::uint32_t waiting = 0;
    if (socket_.BytesWaiting(&waiting) == 0 && waiting > 0) OnReceive(0);
}

void CServerSocket::Reset() {
    socket_.Close();
    received_.Clear();
    bytes_to_send_ = 0;
    bytes_sent_ = 0;
    done_ = false;
    connected_ = false;
    done_due_ = false;
    done_sent_ = false;
}

void CServerSocket::OnDone(int) {
    if (done_) return;
    done_ = true;
    if (!connected_ || !socket_.Valid()) return;  // a connect under way sends "DONE" when it ends
    Select(ui::FD_WRITE | ui::FD_CLOSE);
    if (reply_depth_ > 0) {
        // OnReply may still answer false, which closes the connection without "DONE".
        done_due_ = true;
    } else if (bytes_to_send_ == 0) {
        SendDone();
    }
    // Otherwise a send waits for the socket: the write event sends "DONE".
}

void CServerSocket::OnConnect(int error) {
    if (error != 0) {
        last_error_ = error;
        OnDone(error);
        return;
    }
    connected_ = true;
    if (done_) {
        // Cancelled while connecting: nothing is asked, the server hears "DONE".
        Select(ui::FD_WRITE | ui::FD_CLOSE);
        SendDone();
        return;
    }
    StartRequest();
}

void CServerSocket::StartRequest() {
    Select(ui::FD_WRITE | ui::FD_CLOSE);
    if (!SetSendFrame(BuildRequest())) {
        OnDone(kResultRequestMalformed);
        return;
    }
    SendPending(0);
}

bool CServerSocket::SetSendFrame(const RequestBody& body) {
    if (body.data.size() + kRequestCodeSize > kMaxFrameData) return false;
    const std::vector<std::uint8_t> frame = BuildRequestFrame(TakeFrameSequence(), body.code, body.data);
    std::copy(frame.begin(), frame.end(), send_frame_.begin());
    bytes_to_send_ = static_cast<std::uint32_t>(frame.size());
    bytes_sent_ = 0;
    return true;
}

void CServerSocket::WatchWrites() { Select(ui::FD_WRITE | ui::FD_CLOSE); }

void CServerSocket::OnSend(int error) {
    if (done_) {
        SendDone();
    } else if (bytes_to_send_ != 0 || error != 0) {
        SendPending(error);
    }
}

void CServerSocket::SendPending(int error) {
    if (error != 0) {
        last_error_ = error;
        OnDone(error);
        return;
    }
    while (bytes_sent_ < bytes_to_send_) {
        std::size_t sent = 0;
        const int result = socket_.Send(
            std::span<const std::uint8_t>(send_frame_.data() + bytes_sent_, bytes_to_send_ - bytes_sent_), &sent);
        if (result == net::kWsaEwouldblock) return;  // the next write event goes on
        if (result != 0) {
            bytes_to_send_ = 0;
            bytes_sent_ = 0;
            last_error_ = result;
            OnDone(result);
            return;
        }
        bytes_sent_ += static_cast<std::uint32_t>(sent);
    }
    bytes_to_send_ = 0;
    bytes_sent_ = 0;
    Select(ui::FD_READ | ui::FD_CLOSE);
    // Bytes that came while the socket listened for writing raised no read event.
    PollPending();
}

void CServerSocket::OnReceive(int error) {
    // A handler's nested loop must not read behind the frame it is handling: the outer call goes
    // on reading when the handler returns.
    if (reply_depth_ > 0) return;
    if (error != 0) {
        last_error_ = error;
        OnDone(error);
        return;
    }
    while (!done_) {
        const std::span<std::uint8_t> space = received_.FreeSpace();
        std::size_t count = 0;
        const int result = socket_.Receive(space, &count);
        if (result == net::kWsaEwouldblock) return;
        if (result != 0) {
            last_error_ = result;
            OnDone(result);
            return;
        }
        if (count == 0) return;  // the server has closed: the close event ends the reply
        received_.Received(count);
        if (!TakeFrames()) return;
    }
}

bool CServerSocket::TakeFrames() {
    while (!done_) {
        ReplyFrame frame;
        switch (received_.Examine(&frame)) {
            case ReplyFrames::Next::kNeedMore:
                return true;
            case ReplyFrames::Next::kBadFormat:
                OnDone(kResultBadFormat);
                return false;
            case ReplyFrames::Next::kFrame:
                break;
        }
        if (frame.header.Kind != kReplyKind) {
            OnDone(kResultBadFormat);
            return false;
        }
        if (!CallOnReply(frame.data, frame.length, frame.length != 0)) return false;
        received_.DropFrame();
    }
    return false;
}

bool CServerSocket::CallOnReply(const char* data, unsigned length, bool more) {
    ++reply_depth_;
    const bool go_on = OnReply(data, length, more);
    --reply_depth_;
    if (!go_on) {
        done_due_ = false;
        ShutdownAndClose();
        return false;
    }
    if (reply_depth_ == 0 && done_due_) {
        done_due_ = false;
        SendDone();
    }
    return !done_;
}

void CServerSocket::OnClose(int) {
    PollPending();
    CallOnReply(nullptr, 0, false);
}

void CServerSocket::ShutdownAndClose() {
    if (socket_.Valid()) {
        socket_.Shutdown(net::ShutdownHow::kBoth);
        socket_.Close();
    }
    connected_ = false;
}

void CServerSocket::OnEvent(long event, int error) {
    switch (event) {
        case ui::FD_CONNECT:
            OnConnect(error);
            break;
        case ui::FD_WRITE:
            OnSend(error);
            break;
        case ui::FD_READ:
            OnReceive(error);
            break;
        case ui::FD_CLOSE:
            OnClose(error);
            break;
        default:
            break;
    }
}

void CServerSocket::Select(long events) {
    socket_.SetEventHandler([this](long event, int error) { OnEvent(event, error); }, events);
}

void CServerSocket::SendDone() {
    if (done_sent_ || !connected_ || !socket_.Valid()) return;
    done_sent_ = true;
    std::size_t sent = 0;
    socket_.Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kDone), sizeof kDone), &sent);
    socket_.Shutdown(net::ShutdownHow::kBoth);
}

}  // namespace console
