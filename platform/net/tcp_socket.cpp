#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/net/winsock_errors.h"

namespace platform::net {
namespace {

int LastError() { return WinsockError(errno); }

sockaddr_in Endpoint(std::uint32_t address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = address;
    return a;
}

int PollTimeout(std::uint32_t timeout_ms) {
    if (timeout_ms == kNoTimeLimit || timeout_ms > static_cast<std::uint32_t>(INT_MAX)) return -1;
    return static_cast<int>(timeout_ms);
}

// 0 with *ready, or an errno. Interrupted waits go on (with the whole time again: the callers'
// time-outs are limits on silence, not deadlines).
int PollOne(int fd, short events, std::uint32_t timeout_ms, bool* ready) {
    pollfd p{fd, events, 0};
    int n;
    do {
        n = ::poll(&p, 1, PollTimeout(timeout_ms));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    *ready = n > 0;
    return 0;
}

}  // namespace

int LargestBacklog() { return SOMAXCONN; }

std::uint32_t AnyAddress() { return htonl(INADDR_ANY); }

std::uint32_t LoopbackAddress() { return htonl(INADDR_LOOPBACK); }

bool IsLoopbackAddress(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int TcpSocket::Open(TcpSocket* out) {
    out->Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return LastError();
    out->fd_ = fd;
    return 0;
}

int TcpSocket::SetReuseAddress() {
    const int on = 1;
    return ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 ? 0 : LastError();
}

int TcpSocket::SetKeepAlive(bool on) {
    const int value = on ? 1 : 0;
    return ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0 ? 0 : LastError();
}

int TcpSocket::Bind(std::uint32_t address, std::uint16_t port) {
    const sockaddr_in a = Endpoint(address, port);
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : LastError();
}

int TcpSocket::Listen(int backlog) { return ::listen(fd_, backlog) == 0 ? 0 : LastError(); }

int TcpSocket::LocalPort(std::uint16_t* port) const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return LastError();
    *port = ntohs(a.sin_port);
    return 0;
}

int TcpSocket::WaitReadable(std::uint32_t timeout_ms, bool* ready) const {
    return WinsockError(PollOne(fd_, POLLIN, timeout_ms, ready));
}

int TcpSocket::Accept(TcpSocket* out) const {
    int fd;
    do {
        fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return LastError();
    *out = TcpSocket(fd);
    return 0;
}

int TcpSocket::Connect(std::uint32_t address, std::uint16_t port, std::uint32_t timeout_ms) {
    const sockaddr_in a = Endpoint(address, port);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return LastError();
    int error = 0;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            bool ready = false;
            error = PollOne(fd_, POLLOUT, timeout_ms, &ready);
            if (error == 0 && !ready) error = ETIMEDOUT;
            if (error == 0) {
                socklen_t length = sizeof error;
                if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            }
        }
    }
    if (::fcntl(fd_, F_SETFL, flags) != 0 && error == 0) error = errno;
    return WinsockError(error);
}

int TcpSocket::Send(std::span<const std::uint8_t> bytes, std::size_t* sent) const {
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (sent != nullptr) *sent = done;
    return WinsockError(error);
}

int TcpSocket::Receive(std::span<std::uint8_t> buffer, std::uint32_t timeout_ms,
                       std::size_t* received) const {
    *received = 0;
    bool ready = false;
    if (const int error = PollOne(fd_, POLLIN, timeout_ms, &ready); error != 0) {
        return WinsockError(error);
    }
    if (!ready) return kWsaEtimedout;
    ssize_t n;
    do {
        n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return LastError();
    *received = static_cast<std::size_t>(n);
    return 0;
}

int TcpSocket::Shutdown(ShutdownHow how) const {
    const int mode = how == ShutdownHow::kReceive ? SHUT_RD
                     : how == ShutdownHow::kSend  ? SHUT_WR
                                                  : SHUT_RDWR;
    return ::shutdown(fd_, mode) == 0 ? 0 : LastError();
}

int TcpSocket::PeerAddress(std::uint32_t* address, std::uint16_t* port) const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return LastError();
    if (a.sin_family != AF_INET) return kWsaEafnosupport;
    *address = a.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(a.sin_port);
    return 0;
}

int TcpSocket::SetNonBlocking(bool on) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0) return LastError();
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd_, F_SETFL, wanted) == 0 ? 0 : LastError();
}

int TcpSocket::StartConnect(std::uint32_t address, std::uint16_t port) {
    const sockaddr_in a = Endpoint(address, port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
    // An interrupted connect goes on in the background, as one that is in progress.
    if (errno == EINPROGRESS || errno == EINTR) return kWsaEwouldblock;
    return LastError();
}

int TcpSocket::ConnectResult() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return LastError();
    return WinsockError(error);
}

int TcpSocket::SendSome(std::span<const std::uint8_t> bytes, std::size_t* sent) const {
    *sent = 0;
    ssize_t n;
    do {
        n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN ? kWsaEwouldblock : LastError();
    *sent = static_cast<std::size_t>(n);
    return 0;
}

int TcpSocket::ReceiveSome(std::span<std::uint8_t> buffer, std::size_t* received) const {
    *received = 0;
    ssize_t n;
    do {
        n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN ? kWsaEwouldblock : LastError();
    *received = static_cast<std::size_t>(n);
    return 0;
}

int TcpSocket::BytesWaiting(std::uint32_t* count) const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return LastError();
    *count = static_cast<std::uint32_t>(n < 0 ? 0 : n);
    return 0;
}

void TcpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::net
