#include "platform/scm/control_exchange.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::scm {
namespace {

void SetTimeouts(int fd) {
    timeval tv{kExchangeTimeoutMs / 1000, (kExchangeTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool ReadAll(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, out + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void PutLe32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

}  // namespace

bool PeerMayControl(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == 0 || cred.uid == geteuid();
}

bool ReadControl(int fd, std::uint32_t* control) {
    SetTimeouts(fd);
    std::uint8_t bytes[4];
    if (!ReadAll(fd, bytes, sizeof bytes)) return false;
    *control = GetLe32(bytes);
    return true;
}

void WriteReply(int fd, std::uint32_t error, const ServiceStatus& status) {
    SetTimeouts(fd);
    std::uint8_t reply[kReplySize];
    PutLe32(reply, error);
    const auto record = WriteServiceStatus(status);
    std::memcpy(reply + 4, record.data(), record.size());
    WriteAll(fd, reply, sizeof reply);
}

bool ExchangeControl(const std::string& socket_path, std::uint32_t control, std::uint32_t* error,
                     ServiceStatus* status) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    SetTimeouts(fd);
    std::uint8_t request[4];
    PutLe32(request, control);
    std::uint8_t reply[kReplySize];
    const bool answered = WriteAll(fd, request, sizeof request) && ReadAll(fd, reply, sizeof reply);
    close(fd);
    if (!answered) {
        // Connected but no whole answer: the service is there but did not respond.
        *error = kErrorServiceRequestTimeout;
        *status = ServiceStatus{};
        return true;
    }
    *error = GetLe32(reply);
    *status = ReadServiceStatus(reply + 4);
    return true;
}

}  // namespace platform::scm
