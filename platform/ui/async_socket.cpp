#include "platform/ui/async_socket.h"

#include <sys/socket.h>

#include <cerrno>
#include <map>

#include "platform/net/host_resolution.h"
#include "platform/net/winsock_errors.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace platform::ui {

struct AsyncSocket::State {
    net::TcpSocket socket;
    EventHandler handler;
    HWND hwnd = nullptr;
    UINT message = 0;
    long events = 0;
    bool connecting = false;
    bool connected = false;
    bool read_armed = true;
    bool write_armed = false;
    bool close_sent = false;
    bool watching_read = false;
    bool watching_write = false;
};

namespace {

// The sockets that wait for events, by number (GUI thread only).
std::map<int, std::weak_ptr<AsyncSocket::State>>& Registry() {
    static std::map<int, std::weak_ptr<AsyncSocket::State>> registry;
    return registry;
}

void UpdateWatch(AsyncSocket::State& s) {
    if (!s.socket.Valid()) return;
    const bool read = s.connected && s.read_armed && !s.close_sent;
    const bool write = s.connecting || (s.connected && s.write_armed);
    if (read == s.watching_read && write == s.watching_write) return;
    s.watching_read = read;
    s.watching_write = write;
    if (Host* host = CurrentHost()) host->WatchSocket(s.socket.Number(), read, write);
}

void Notify(const std::shared_ptr<AsyncSocket::State>& s, long event, int error) {
    if ((s->events & event) == 0) return;
    if (s->handler) {
        // A copy: the handler may close the socket or replace its handler.
        const AsyncSocket::EventHandler handler = s->handler;
        handler(event, error);
    } else if (s->hwnd != nullptr) {
        PostMessage(s->hwnd, s->message, static_cast<WPARAM>(s->socket.Number()),
                    MAKELPARAM(static_cast<std::uint32_t>(event), static_cast<std::uint32_t>(error)));
    }
}

void Unregister(AsyncSocket::State& s) {
    if (!s.socket.Valid()) return;
    Registry().erase(s.socket.Number());
    if (s.watching_read || s.watching_write) {
        if (Host* host = CurrentHost()) host->WatchSocket(s.socket.Number(), false, false);
    }
    s.watching_read = s.watching_write = false;
}

}  // namespace

void SocketReady(int fd, bool readable, bool writable) {
    const auto it = Registry().find(fd);
    if (it == Registry().end()) return;
    const std::shared_ptr<AsyncSocket::State> s = it->second.lock();
    if (!s || !s->socket.Valid()) return;
    if (s->connecting) {
        if (!readable && !writable) return;
        s->connecting = false;
        const int error = s->socket.ConnectResult();
        s->connected = error == 0;
        if (s->connected) s->write_armed = true;
        UpdateWatch(*s);
        Notify(s, FD_CONNECT, error);
        return;
    }
    if (readable && s->connected && s->read_armed && !s->close_sent) {
        std::uint32_t waiting = 0;
        s->socket.BytesWaiting(&waiting);
        if (waiting > 0) {
            s->read_armed = false;
            UpdateWatch(*s);
            Notify(s, FD_READ, 0);
        } else {
            char byte;
            const ssize_t n = ::recv(s->socket.Number(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                const int error = n == 0 ? 0 : net::WinsockError(errno);
                s->close_sent = true;
                UpdateWatch(*s);
                Notify(s, FD_CLOSE, error);
            }
        }
    }
    if (writable && s->socket.Valid() && s->connected && s->write_armed) {
        s->write_armed = false;
        UpdateWatch(*s);
        Notify(s, FD_WRITE, 0);
    }
}

AsyncSocket::AsyncSocket() : state_(std::make_shared<State>()) {}

AsyncSocket::~AsyncSocket() { Close(); }

int AsyncSocket::Create() {
    Close();
    *state_ = State{};
    if (const int error = net::TcpSocket::Open(&state_->socket); error != 0) return error;
    if (const int error = state_->socket.SetNonBlocking(true); error != 0) {
        state_->socket.Close();
        return error;
    }
    Registry()[state_->socket.Number()] = state_;
    return 0;
}

bool AsyncSocket::Valid() const { return state_->socket.Valid(); }

int AsyncSocket::Number() const { return state_->socket.Number(); }

void AsyncSocket::SetEventHandler(EventHandler handler, long events) {
    state_->handler = std::move(handler);
    state_->hwnd = nullptr;
    state_->events = events;
    UpdateWatch(*state_);
}

int AsyncSocket::AsyncSelect(HWND hwnd, UINT message, long events) {
    if (!state_->socket.Valid()) return net::kWsaEnotsock;
    state_->handler = nullptr;
    state_->hwnd = hwnd;
    state_->message = message;
    state_->events = events;
    UpdateWatch(*state_);
    return 0;
}

int AsyncSocket::Connect(std::string_view host, std::uint16_t port) {
    std::uint32_t address = 0;
    if (const int error = net::ResolveServerAddress(host, &address); error != 0) return error;
    return Connect(address, port);
}

int AsyncSocket::Connect(std::uint32_t address, std::uint16_t port) {
    State& s = *state_;
    if (!s.socket.Valid()) return net::kWsaEnotsock;
    if (s.connected || s.connecting) return net::kWsaEisconn;
    const int result = s.socket.StartConnect(address, port);
    if (result == 0) {
        s.connected = true;
        s.write_armed = true;
    } else if (result == net::kWsaEwouldblock) {
        s.connecting = true;
    }
    UpdateWatch(s);
    return result;
}

int AsyncSocket::Send(std::span<const std::uint8_t> bytes, std::size_t* sent) {
    State& s = *state_;
    *sent = 0;
    if (!s.socket.Valid()) return net::kWsaEnotsock;
    if (!s.connected) return net::kWsaEnotconn;
    const int result = s.socket.SendSome(bytes, sent);
    if (result == net::kWsaEwouldblock) {
        s.write_armed = true;
        UpdateWatch(s);
    }
    return result;
}

int AsyncSocket::Receive(std::span<std::uint8_t> buffer, std::size_t* received) {
    State& s = *state_;
    *received = 0;
    if (!s.socket.Valid()) return net::kWsaEnotsock;
    if (!s.connected) return net::kWsaEnotconn;
    const int result = s.socket.ReceiveSome(buffer, received);
    s.read_armed = true;
    UpdateWatch(s);
    return result;
}

int AsyncSocket::BytesWaiting(std::uint32_t* count) const {
    if (!state_->socket.Valid()) return net::kWsaEnotsock;
    return state_->socket.BytesWaiting(count);
}

int AsyncSocket::Shutdown(net::ShutdownHow how) {
    if (!state_->socket.Valid()) return net::kWsaEnotsock;
    if (!state_->connected) return net::kWsaEnotconn;
    return state_->socket.Shutdown(how);
}

void AsyncSocket::Close() {
    Unregister(*state_);
    state_->socket.Close();
    state_->connected = state_->connecting = false;
}

}  // namespace platform::ui
