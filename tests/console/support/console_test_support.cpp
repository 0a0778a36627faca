#include "tests/console/support/console_test_support.h"

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "include/console/msg_header.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace console_test {

namespace ui = platform::ui;
namespace net = platform::net;

namespace {

constexpr std::uint32_t kPeerWaitMs = 20000;

// Exactly `count` bytes, or fewer when the stream ends or fails first.
Bytes ReadExactly(net::TcpSocket& socket, std::size_t count) {
    Bytes got;
    std::uint8_t chunk[4096];
    while (got.size() < count) {
        std::size_t n = 0;
        const std::size_t want = std::min(sizeof chunk, count - got.size());
        if (socket.Receive(std::span(chunk, want), kPeerWaitMs, &n) != 0 || n == 0) break;
        got.insert(got.end(), chunk, chunk + n);
    }
    return got;
}

bool ListenOnLoopback(net::TcpSocket* listener, std::uint16_t* port) {
    return net::TcpSocket::Open(listener) == 0 && listener->Bind(net::LoopbackAddress(), 0) == 0 &&
           listener->Listen(16) == 0 && listener->LocalPort(port) == 0;
}

}  // namespace

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes TextBytes(std::string_view text, bool with_nul) {
    Bytes bytes(text.begin(), text.end());
    if (with_nul) bytes.push_back(0);
    return bytes;
}

Bytes FrameBytes(std::uint16_t sequence, std::uint16_t kind, const Bytes& data) {
    const std::size_t length = data.size();
    Bytes frame = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0,
                   static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence),
                   static_cast<std::uint8_t>(kind >> 8), static_cast<std::uint8_t>(kind),
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    return frame + data;
}

Bytes ReplyFrame(std::uint16_t sequence, const Bytes& data) { return FrameBytes(sequence, 9, data); }

// ---- HeadlessRequestWindow ----

HeadlessRequestWindow::HeadlessRequestWindow(ui::DialogTemplate table) : table_(std::move(table)) {}

int HeadlessRequestWindow::RunModalHidden(const std::function<void()>& init) {
    init();
    if (!ui::RunLoopUntil([this] { return ended_; })) return ui::IDCANCEL;
    return code_;
}

void HeadlessRequestWindow::End(int code) {
    if (ended_) return;
    ended_ = true;
    code_ = code;
}

bool HeadlessRequestWindow::HasControl(int id) const {
    for (const ui::ControlTemplate& c : table_.controls) {
        if (c.id == id) return true;
    }
    return false;
}

void HeadlessRequestWindow::SetControlText(int id, std::string_view text) {
    texts_[id].emplace_back(text);
    if (on_text) on_text(id, std::string(text));
}

void HeadlessRequestWindow::Press(int id) {
    if (on_command) on_command(id);
}

bool HeadlessRequestWindow::Enabled(int id) const {
    const auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}

std::string HeadlessRequestWindow::Text(int id) const {
    const auto it = texts_.find(id);
    if (it != texts_.end() && !it->second.empty()) return it->second.back();
    for (const ui::ControlTemplate& c : table_.controls) {
        if (c.id == id) return c.text;
    }
    return {};
}

std::vector<std::string> HeadlessRequestWindow::TextsOf(int id) const {
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::vector<std::string>{} : it->second;
}

ScopedHeadlessRequestWindows::ScopedHeadlessRequestWindows() {
    previous_ = console::SetRequestWindowMaker(
        [this](const ui::DialogTemplate& table) -> std::unique_ptr<console::RequestWindow> {
            auto window = std::make_unique<HeadlessRequestWindow>(table);
            ++made_;
            if (on_made) on_made(*window);
            return window;
        });
}

ScopedHeadlessRequestWindows::~ScopedHeadlessRequestWindows() { console::SetRequestWindowMaker(std::move(previous_)); }

// ---- ScriptedBoxes ----

ScriptedBoxes::ScriptedBoxes() {
    ui::SetMessageBoxPresenter([this](std::string_view text, std::string_view, const ui::MessageBoxLayout& layout) {
        shown_.push_back(Box{std::string(text), layout});
        if (on_box) on_box(shown_.back());
        if (answers_.empty()) return ui::IDCANCEL;
        const int code = answers_.front();
        answers_.pop_front();
        return code;
    });
}

ScriptedBoxes::~ScriptedBoxes() { ui::SetMessageBoxPresenter({}); }

std::vector<std::string> ScriptedBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : shown_) texts.push_back(box.text);
    return texts;
}

// ---- RecordingSocket ----

RecordingSocket::RecordingSocket(console::RequestBody body, console::CServerRequestDlg* owner)
    : body_(std::move(body)), owner_(owner) {}

void RecordingSocket::Reset() {
    frames_.clear();
    saw_end_ = false;
    result_.reset();
    CServerSocket::Reset();
}

void RecordingSocket::OnDone(int code) {
    if (result_) return;
    result_ = code;
    CServerSocket::OnDone(code);
    if (owner_ != nullptr && owner_->MessageWindow() != nullptr) {
        ui::PostMessage(owner_->MessageWindow(), console::kRequestDoneMessage, static_cast<ui::WPARAM>(code), 0);
    }
}

bool RecordingSocket::OnReply(const char* data, unsigned length, bool more) {
    if (result_) return true;
    if (data == nullptr) {
        saw_end_ = true;
        OnDone(0);
        return true;
    }
    frames_.push_back(Frame{std::string(data, length), more});
    if (console::IsErrorReply(data, length)) OnDone(console::ReadErrorReply(data, length));
    return true;
}

// ---- LoopbackPeer ----

LoopbackPeer::LoopbackPeer(Script script) : script_(std::move(script)) {
    EXPECT_TRUE(ListenOnLoopback(&listener_, &port_));
    thread_ = std::thread([this] { Serve(); });
}

LoopbackPeer::~LoopbackPeer() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void LoopbackPeer::Serve() {
    std::vector<std::thread> handlers;
    std::vector<std::unique_ptr<net::TcpSocket>> sockets;
    for (int index = 0;; ++index) {
        bool ready = false;
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(mutex_);
                if (stopping_) break;
            }
            if (listener_.WaitReadable(50, &ready) != 0 || ready) break;
        }
        if (!ready) break;
        auto socket = std::make_unique<net::TcpSocket>();
        if (listener_.Accept(socket.get()) != 0) break;
        net::TcpSocket* s = socket.get();
        sockets.push_back(std::move(socket));
        handlers.emplace_back([this, index, s] { Handle(index, *s); });
    }
    // A handler waits for its client at most kPeerWaitMs; the test is over, so none is coming.
    for (auto& socket : sockets) socket->Shutdown(net::ShutdownHow::kBoth);
    for (std::thread& t : handlers) t.join();
}

void LoopbackPeer::Handle(int index, net::TcpSocket& socket) {
    Connection connection;
    connection.request = ReadExactly(socket, console::kMsgHeaderSize);
    if (connection.request.size() == console::kMsgHeaderSize) {
        const std::size_t length = std::size_t{connection.request[16]} << 8 | connection.request[17];
        connection.request = connection.request + ReadExactly(socket, length);
    }
    std::size_t at;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        at = connections_.size();
        connections_.push_back(connection);
    }
    changed_.notify_all();
    const Answer answer = script_(index, connection.request);
    for (const Step& step : answer.steps) {
        socket.Send(step.bytes);
        std::unique_lock<std::mutex> hold(mutex_);
        const int mark = ++steps_written_;
        changed_.notify_all();
        if (step.wait_for_go) {
            changed_.wait(hold, [&] { return stopping_ || goes_ >= mark; });
        }
    }
    if (answer.hold) {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return stopping_; });
    }
    if (answer.close_at_once || answer.hold) {
        // The socket itself closes when the peer goes: Serve may shut it down meanwhile.
        if (answer.close_at_once) socket.Shutdown(net::ShutdownHow::kBoth);
        std::lock_guard<std::mutex> hold(mutex_);
        connections_[at].finished = true;
        return;
    }
    socket.Shutdown(net::ShutdownHow::kSend);
    Bytes after;
    bool shut_down = false;
    std::uint8_t chunk[256];
    for (;;) {
        std::size_t n = 0;
        if (socket.Receive(chunk, kPeerWaitMs, &n) != 0) break;
        if (n == 0) {
            shut_down = true;
            break;
        }
        after.insert(after.end(), chunk, chunk + n);
    }
    std::lock_guard<std::mutex> hold(mutex_);
    connections_[at].after = after;
    connections_[at].client_shut_down = shut_down;
    connections_[at].finished = true;
}

std::vector<LoopbackPeer::Connection> LoopbackPeer::Connections() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return connections_;
}

int LoopbackPeer::StepsWritten() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return steps_written_;
}

void LoopbackPeer::Go() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Releases the step waiting now: marks count the steps written.
        goes_ = steps_written_;
    }
    changed_.notify_all();
}

// ---- RecordingRelay ----

RecordingRelay::RecordingRelay(std::uint16_t server_port) : server_port_(server_port) {
    EXPECT_TRUE(ListenOnLoopback(&listener_, &port_));
    thread_ = std::thread([this] { Serve(); });
}

RecordingRelay::~RecordingRelay() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    thread_.join();
    for (std::thread& t : pumps_) t.join();
}

void RecordingRelay::Serve() {
    for (;;) {
        bool ready = false;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (stopping_) return;
        }
        if (listener_.WaitReadable(50, &ready) != 0) return;
        if (!ready) continue;
        net::TcpSocket client;
        if (listener_.Accept(&client) != 0) return;
        std::lock_guard<std::mutex> hold(mutex_);
        const std::size_t index = sent_.size();
        sent_.emplace_back();
        pumps_.emplace_back([this, index, c = std::move(client)]() mutable { Pump(index, std::move(c)); });
    }
}

void RecordingRelay::Pump(std::size_t index, net::TcpSocket client) {
    net::TcpSocket server;
    if (net::TcpSocket::Open(&server) != 0 || server.Connect(net::LoopbackAddress(), server_port_, kPeerWaitMs) != 0) {
        return;
    }
    bool client_open = true;
    bool server_open = true;
    std::uint8_t chunk[4096];
    while (client_open || server_open) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (stopping_) return;
        }
        pollfd fds[2] = {{client_open ? client.Number() : -1, POLLIN, 0},
                         {server_open ? server.Number() : -1, POLLIN, 0}};
        if (::poll(fds, 2, 50) < 0) return;
        if (fds[0].revents != 0) {
            const ssize_t n = ::recv(client.Number(), chunk, sizeof chunk, 0);
            if (n <= 0) {
                client_open = false;
                server.Shutdown(net::ShutdownHow::kSend);
            } else {
                {
                    std::lock_guard<std::mutex> hold(mutex_);
                    sent_[index].insert(sent_[index].end(), chunk, chunk + n);
                }
                server.Send(std::span(chunk, static_cast<std::size_t>(n)));
            }
        }
        if (fds[1].revents != 0) {
            const ssize_t n = ::recv(server.Number(), chunk, sizeof chunk, 0);
            if (n <= 0) {
                server_open = false;
                client.Shutdown(net::ShutdownHow::kSend);
            } else {
                client.Send(std::span(chunk, static_cast<std::size_t>(n)));
            }
        }
    }
}

std::vector<Bytes> RecordingRelay::Sent() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return sent_;
}

std::vector<std::uint16_t> RequestCodes(const Bytes& stream) {
    std::vector<std::uint16_t> codes;
    std::size_t at = 0;
    while (stream.size() - at >= console::kMsgHeaderSize + 2) {
        console::MsgHeader header;
        console::DecodeMsgHeader(std::span(stream).subspan(at), &header);
        if (!console::HasProtocolMagic(header)) break;
        if (header.Kind == console::kRequestKind) codes.push_back(console::LoadU16Be(&stream[at + 18]));
        at += console::kMsgHeaderSize + header.Length;
        if (at > stream.size()) break;
    }
    return codes;
}

std::uint16_t FreeLoopbackPort() {
    net::TcpSocket socket;
    std::uint16_t port = 0;
    if (net::TcpSocket::Open(&socket) != 0 || socket.Bind(net::LoopbackAddress(), 0) != 0 ||
        socket.LocalPort(&port) != 0) {
        return 0;
    }
    return port;
}

}  // namespace console_test
