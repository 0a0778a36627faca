#include "include/capture/device_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace capture {

namespace {

constexpr std::uint32_t kOpenTag = 0;

bool SendMessage(int fd, std::span<const std::uint8_t> header, std::span<const std::uint8_t> payload) {
    iovec parts[2] = {
        {const_cast<std::uint8_t*>(header.data()), header.size()},
        {const_cast<std::uint8_t*>(payload.data()), payload.size()},
    };
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    for (;;) {
        const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent >= 0) return static_cast<std::size_t>(sent) == header.size() + payload.size();
        if (errno != EINTR) return false;
    }
}

// One whole message, or -1 at the end of the connection, on an error, or when the message was
// longer than the buffer (which no well-formed reply is).
ssize_t ReceiveMessage(int fd, std::span<std::uint8_t> buffer) {
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    for (;;) {
        const ssize_t received = ::recvmsg(fd, &message, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0 || (message.msg_flags & MSG_TRUNC) != 0) return -1;
        return received;
    }
}

}  // namespace

DeviceClient::~DeviceClient() { Close(); }

DeviceStatus DeviceClient::Open(const std::filesystem::path& socket_path, int* system_error) {
    if (system_error) *system_error = 0;
    std::lock_guard close_lock(close_mutex_);
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::kClosed) return kStatusDeviceBusy;
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path.string();
    if (path.size() >= sizeof(address.sun_path)) {
        if (system_error) *system_error = ENAMETOOLONG;
        return kStatusObjectNameNotFound;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (system_error) *system_error = errno;
        return kStatusObjectNameNotFound;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (system_error) *system_error = errno;
        ::close(fd);
        return kStatusObjectNameNotFound;
    }

    const auto request = EncodeRequestHeader({RequestKind::kOpen, kOpenTag, 0});
    std::vector<std::uint8_t> buffer(kMaxReplySize);
    DeviceStatus status = kStatusUnsuccessful;
    if (SendMessage(fd, request, {})) {
        const ssize_t received = ReceiveMessage(fd, buffer);
        if (received > 0) {
            const std::optional<Reply> reply = DecodeReply(std::span(buffer).first(static_cast<std::size_t>(received)));
            if (reply && reply->header.kind == RequestKind::kOpen && reply->header.tag == kOpenTag) {
                status = reply->header.status;
            }
        }
    }
    if (status != kStatusSuccess) {
        ::close(fd);
        return status;
    }

    std::lock_guard lock(mutex_);
    fd_ = fd;
    state_ = State::kOpen;
    try {
        receiver_ = std::thread([this] { ReceiveReplies(); });
    } catch (const std::system_error&) {
        state_ = State::kClosed;
        fd_ = -1;
        ::close(fd);
        return kStatusUnsuccessful;
    }
    return kStatusSuccess;
}

IoResult DeviceClient::Read(std::span<std::uint8_t> buffer) {
    if (buffer.size() > std::numeric_limits<std::uint32_t>::max()) return {kStatusBufferTooSmall, 0};
    Waiter waiter;
    waiter.kind = RequestKind::kRead;
    waiter.buffer = buffer;
    Call(RequestKind::kRead, static_cast<std::uint32_t>(buffer.size()), {}, waiter);
    return {waiter.status, waiter.information};
}

IoResult DeviceClient::Write(std::span<const std::uint8_t> frame) {
    // The device refuses every frame from 640 bytes on; one too long for a message gets the same
    // answer without being sent.
    if (frame.size() > kMaxWritePayload) return {kStatusUnsuccessful, 0};
    Waiter waiter;
    waiter.kind = RequestKind::kWrite;
    Call(RequestKind::kWrite, static_cast<std::uint32_t>(frame.size()), frame, waiter);
    return {waiter.status, waiter.information};
}

AdapterResult DeviceClient::QueryAdapter() {
    HardwareAddress address{};
    Waiter waiter;
    waiter.kind = RequestKind::kAdapter;
    waiter.buffer = address;
    Call(RequestKind::kAdapter, 0, {}, waiter);
    AdapterResult result;
    result.status = waiter.status;
    if (waiter.status == kStatusSuccess && waiter.information == kHardwareAddressSize) result.address = address;
    return result;
}

void DeviceClient::Call(RequestKind kind, std::uint32_t length, std::span<const std::uint8_t> payload,
                        Waiter& waiter) {
    std::uint32_t tag = 0;
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::kOpen) {
            waiter.status = kStatusInvalidHandle;
            return;
        }
        do {
            tag = next_tag_++;
        } while (tag == kOpenTag || waiters_.count(tag) != 0);
        waiters_.emplace(tag, &waiter);
        ++calls_in_flight_;
        fd = fd_;
    }

    const auto header = EncodeRequestHeader({kind, tag, length});
    bool sent = false;
    {
        std::lock_guard send_lock(send_mutex_);
        sent = SendMessage(fd, header, payload);
    }

    std::unique_lock lock(mutex_);
    if (!sent && !waiter.done) {
        waiters_.erase(tag);
        waiter.done = true;
        waiter.status = kStatusCancelled;
    }
    waiter.wake.wait(lock, [&] { return waiter.done; });
    if (--calls_in_flight_ == 0) calls_done_.notify_all();
}

void DeviceClient::ReceiveReplies() {
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        fd = fd_;
    }
    std::vector<std::uint8_t> buffer(kMaxReplySize);
    for (;;) {
        const ssize_t received = ReceiveMessage(fd, buffer);
        if (received <= 0) break;
        if (!Deliver(std::span(buffer).first(static_cast<std::size_t>(received)))) break;
    }
    // The connection is over (closed, lost, or the device broke the protocol): nothing more will
    // be answered, so nobody may keep waiting, and senders must fail rather than block.
    ::shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    if (state_ == State::kOpen) state_ = State::kBroken;
    FailAllWaiters();
}

bool DeviceClient::Deliver(std::span<const std::uint8_t> message) {
    const std::optional<Reply> reply = DecodeReply(message);
    if (!reply) return false;
    std::lock_guard lock(mutex_);
    const auto found = waiters_.find(reply->header.tag);
    if (found == waiters_.end()) return false;
    Waiter& waiter = *found->second;
    if (waiter.kind != reply->header.kind) return false;
    if (reply->payload.size() > waiter.buffer.size()) return false;
    if (!reply->payload.empty()) std::memcpy(waiter.buffer.data(), reply->payload.data(), reply->payload.size());
    waiter.status = reply->header.status;
    waiter.information = reply->header.information;
    waiter.done = true;
    waiters_.erase(found);
    // Notified under the lock: once it is released the waiter may return and its condition
    // variable is gone.
    waiter.wake.notify_one();
    return true;
}

void DeviceClient::FailAllWaiters() {
    for (auto& [tag, waiter] : waiters_) {
        waiter->done = true;
        waiter->status = kStatusCancelled;
        waiter->information = 0;
        waiter->wake.notify_one();
    }
    waiters_.clear();
}

void DeviceClient::Close() {
    std::lock_guard close_lock(close_mutex_);
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::kClosed) return;
        state_ = State::kClosing;
        fd = fd_;
    }
    // Shut the socket down first: that wakes the receiver and every sender. The descriptor itself
    // is closed only when no thread can be using it any more.
    ::shutdown(fd, SHUT_RDWR);
    if (receiver_.joinable()) receiver_.join();
    std::unique_lock lock(mutex_);
    FailAllWaiters();
    calls_done_.wait(lock, [&] { return calls_in_flight_ == 0; });
    ::close(fd);
    fd_ = -1;
    state_ = State::kClosed;
}

bool DeviceClient::IsOpen() const {
    std::lock_guard lock(mutex_);
    return state_ == State::kOpen;
}

}  // namespace capture
