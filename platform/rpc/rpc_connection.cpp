#include "platform/rpc/rpc_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include "platform/rpc/rpc_wire.h"

namespace platform::rpc {
namespace {

constexpr int kWriteTimeoutMs = 30000;

std::vector<std::uint8_t> StatusBytes(Status status) {
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(status >> (8 * i));
    return bytes;
}

const InterfaceEntry* FindInterface(const std::vector<InterfaceEntry>& interfaces,
                                    const InterfaceId& asked) {
    for (const InterfaceEntry& entry : interfaces) {
        if (ServerAccepts(entry.id, asked)) return &entry;
    }
    return nullptr;
}

}  // namespace

bool AdmitOwnUidAndRoot(uid_t uid) {
    return uid == 0 || uid == geteuid();
}

void CallGate::Enter() {
    std::unique_lock<std::mutex> hold(lock_);
    freed_.wait(hold, [this] { return free_ > 0; });
    --free_;
}

void CallGate::Leave() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++free_;
    }
    freed_.notify_one();
}

void ServeConnection(int fd, const ConnectionRules& rules) {
    Frame frame;
    if (!ReadFrame(fd, &frame, rules.idle_timeout_ms, rules.stop_fd)) return;
    InterfaceId asked;
    if (frame.kind != FrameKind::kBind || !DecodeBind(frame.body, &asked)) return;

    ucred cred{};
    socklen_t cred_size = sizeof cred;
    const bool admitted = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_size) == 0 &&
                          rules.admit && rules.admit(cred.uid);
    const InterfaceEntry* entry = admitted && rules.interfaces != nullptr
                                      ? FindInterface(*rules.interfaces, asked)
                                      : nullptr;
    const Status bind_status = !admitted ? kAccessDenied : entry == nullptr ? kUnknownInterface : kOk;
    if (!WriteFrame(fd, FrameKind::kBindAck, StatusBytes(bind_status), kWriteTimeoutMs)) return;
    if (bind_status != kOk) return;

    for (;;) {
        if (!ReadFrame(fd, &frame, rules.idle_timeout_ms, rules.stop_fd)) return;
        if (frame.kind != FrameKind::kRequest || frame.body.size() < kRequestHeadSize) return;
        const std::uint16_t opnum = static_cast<std::uint16_t>(frame.body[0] | (frame.body[1] << 8));
        if (frame.body[2] != 0 || frame.body[3] != 0) return;
        const std::span<const std::uint8_t> in(frame.body.data() + kRequestHeadSize,
                                               frame.body.size() - kRequestHeadSize);
        std::vector<std::uint8_t> out;
        rules.gate->Enter();
        Status status = kProcedureOutOfRange;
        if (entry->dispatch) status = entry->dispatch(opnum, in, &out);
        rules.gate->Leave();
        if (status == kOk && out.size() > kMaxFrameBody - kResponseHeadSize) status = kBadStubData;
        std::vector<std::uint8_t> reply = StatusBytes(status);
        if (status == kOk) reply.insert(reply.end(), out.begin(), out.end());
        if (!WriteFrame(fd, FrameKind::kResponse, reply, kWriteTimeoutMs)) return;
    }
}

}  // namespace platform::rpc
