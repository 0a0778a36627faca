#include "platform/rpc/rpc_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/rpc/rpc_wire.h"

namespace platform::rpc {
namespace {

std::uint32_t GetLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

Binding::~Binding() {
    Close();
}

Binding::Binding(Binding&& other) noexcept : fd_(other.fd_), timeout_ms_(other.timeout_ms_) {
    other.fd_ = -1;
}

Binding& Binding::operator=(Binding&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        timeout_ms_ = other.timeout_ms_;
        other.fd_ = -1;
    }
    return *this;
}

void Binding::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

Status Binding::Bind(const std::string& endpoint, const InterfaceId& id, int timeout_ms) {
    Close();
    timeout_ms_ = timeout_ms;
    const std::string path = EndpointPath(endpoint);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return kInvalidEndpoint;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kServerUnavailable;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return kServerUnavailable;
    }
    Frame ack;
    if (!WriteFrame(fd, FrameKind::kBind, EncodeBind(id), timeout_ms_) ||
        !ReadFrame(fd, &ack, timeout_ms_)) {
        close(fd);
        // A server that stopped between our connect and its accept never answers the bind.
        return kServerUnavailable;
    }
    if (ack.kind != FrameKind::kBindAck || ack.body.size() != kBindAckBodySize) {
        close(fd);
        return kCallFailed;
    }
    const Status status = GetLe32(ack.body.data());
    if (status != kOk) {
        close(fd);
        return status;
    }
    fd_ = fd;
    return kOk;
}

Status Binding::Call(std::uint16_t opnum, std::span<const std::uint8_t> in,
                     std::vector<std::uint8_t>* out) {
    if (fd_ < 0) return kCallFailed;
    if (in.size() > kMaxFrameBody - kRequestHeadSize) return kBadStubData;
    std::vector<std::uint8_t> body(kRequestHeadSize + in.size());
    body[0] = static_cast<std::uint8_t>(opnum);
    body[1] = static_cast<std::uint8_t>(opnum >> 8);
    if (!in.empty()) std::memcpy(body.data() + kRequestHeadSize, in.data(), in.size());
    Frame reply;
    if (!WriteFrame(fd_, FrameKind::kRequest, body, timeout_ms_) ||
        !ReadFrame(fd_, &reply, timeout_ms_) || reply.kind != FrameKind::kResponse ||
        reply.body.size() < kResponseHeadSize) {
        Close();
        return kCallFailed;
    }
    const Status status = GetLe32(reply.body.data());
    if (status == kOk && out != nullptr) {
        out->assign(reply.body.begin() + kResponseHeadSize, reply.body.end());
    }
    return status;
}

}  // namespace platform::rpc
