#include "platform/rpc/rpc_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/fs/machine_root.h"

namespace platform::rpc {
namespace {

void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t GetLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t GetLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left before the deadline (-1: none), 0 once it has passed.
int Remaining(SteadyClock::time_point deadline, bool has_deadline) {
    if (!has_deadline) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd has `events`; false on time-out, error or when stop_fd became readable.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline, bool has_deadline,
             int stop_fd) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
        const int timeout = Remaining(deadline, has_deadline);
        if (has_deadline && timeout == 0) return false;
        const int n = poll(fds, stop_fd >= 0 ? 2 : 1, timeout);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (stop_fd >= 0 && fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(FrameKind kind, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> out(kFrameHeaderSize + body.size());
    PutLe16(out.data(), static_cast<std::uint16_t>(kind));
    PutLe16(out.data() + 2, 0);
    PutLe32(out.data() + 4, static_cast<std::uint32_t>(body.size()));
    if (!body.empty()) std::memcpy(out.data() + kFrameHeaderSize, body.data(), body.size());
    return out;
}

bool DecodeFrameHeader(const std::uint8_t* header, FrameKind* kind, std::uint32_t* body_size) {
    const std::uint16_t raw_kind = GetLe16(header);
    if (raw_kind < static_cast<std::uint16_t>(FrameKind::kBind) ||
        raw_kind > static_cast<std::uint16_t>(FrameKind::kResponse)) {
        return false;
    }
    if (GetLe16(header + 2) != 0) return false;
    const std::uint32_t size = GetLe32(header + 4);
    if (size > kMaxFrameBody) return false;
    *kind = static_cast<FrameKind>(raw_kind);
    *body_size = size;
    return true;
}

std::vector<std::uint8_t> EncodeBind(const InterfaceId& id) {
    std::vector<std::uint8_t> body(kBindBodySize);
    std::memcpy(body.data(), id.uuid.data(), id.uuid.size());
    PutLe16(body.data() + 16, id.major);
    PutLe16(body.data() + 18, id.minor);
    return body;
}

bool DecodeBind(std::span<const std::uint8_t> body, InterfaceId* id) {
    if (body.size() != kBindBodySize) return false;
    std::memcpy(id->uuid.data(), body.data(), id->uuid.size());
    id->major = GetLe16(body.data() + 16);
    id->minor = GetLe16(body.data() + 18);
    return true;
}

std::string EndpointPath(const std::string& endpoint) {
    if (endpoint.empty() || endpoint.size() > 64 || endpoint == "." || endpoint == ".." ||
        endpoint.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        return {};
    }
    return fs::RunDir() + "/" + endpoint;
}

bool ReadFull(int fd, std::uint8_t* out, std::size_t size, int timeout_ms, int stop_fd) {
    const bool has_deadline = timeout_ms >= 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(has_deadline ? timeout_ms : 0);
    std::size_t got = 0;
    while (got < size) {
        if (!WaitFor(fd, POLLIN, deadline, has_deadline, stop_fd)) return false;
        const ssize_t n = recv(fd, out + got, size - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const std::uint8_t* data, std::size_t size, int timeout_ms) {
    const bool has_deadline = timeout_ms >= 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(has_deadline ? timeout_ms : 0);
    std::size_t sent = 0;
    while (sent < size) {
        if (!WaitFor(fd, POLLOUT, deadline, has_deadline, -1)) return false;
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadFrame(int fd, Frame* frame, int timeout_ms, int stop_fd) {
    std::uint8_t header[kFrameHeaderSize];
    if (!ReadFull(fd, header, sizeof header, timeout_ms, stop_fd)) return false;
    std::uint32_t size = 0;
    if (!DecodeFrameHeader(header, &frame->kind, &size)) return false;
    frame->body.resize(size);
    return size == 0 || ReadFull(fd, frame->body.data(), size, timeout_ms, stop_fd);
}

bool WriteFrame(int fd, FrameKind kind, std::span<const std::uint8_t> body, int timeout_ms) {
    const std::vector<std::uint8_t> bytes = EncodeFrame(kind, body);
    return WriteFull(fd, bytes.data(), bytes.size(), timeout_ms);
}

}  // namespace platform::rpc
