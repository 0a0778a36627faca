#include "include/capture/device_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "include/capture/little_endian.h"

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
// longer than the buffer (which no well-formed reply is). With MSG_DONTWAIT in `flags`, 0 when
// no message is waiting.
ssize_t ReceiveMessage(int fd, std::span<std::uint8_t> buffer, int flags = 0) {
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    for (;;) {
        const ssize_t received = ::recvmsg(fd, &message, flags);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0 && (flags & MSG_DONTWAIT) != 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        if (received <= 0 || (message.msg_flags & MSG_TRUNC) != 0) return -1;
        return received;
    }
}

// The stream of a read size: 0 for buffer set 1, 1 for set 2, -1 for a size that selects none.
int StreamOf(std::size_t size) {
    if (size == kReadSizeSet1) return 0;
    if (size == kReadSizeSet2) return 1;
    return -1;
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
    Buffer buffer(kMaxReplySize);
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
    receiving_ = false;
    for (BlockStream& stream : streams_) stream = BlockStream{};
    spare_.push_back(std::move(buffer));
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

IoResult DeviceClient::ReadBlock(std::span<std::uint8_t> buffer) {
    const int index = StreamOf(buffer.size());
    if (index < 0) return Read(buffer);

    std::unique_lock lock(mutex_);
    if (state_ != State::kOpen) return {kStatusInvalidHandle, 0};
    ++calls_in_flight_;
    BlockStream& stream = streams_[index];
    stream.length = static_cast<std::uint32_t>(buffer.size());
    IoResult result{kStatusCancelled, 0};
    for (;;) {
        if (state_ != State::kOpen) break;
        if (!stream.replies.empty()) {
            BlockReply& reply = stream.replies.front();
            if (reply.next >= reply.end) {
                // A reply without blocks: the device completed the request without one.
                result = {reply.status, 0};
                stream.replies.pop_front();
            } else {
                const std::uint32_t size = LoadLe32(reply.message.data() + reply.next);
                std::memcpy(buffer.data(), reply.message.data() + reply.next + kBlockCountSize, size);
                reply.next += kBlockCountSize + size;
                result = {kStatusSuccess, size};
                if (reply.next >= reply.end) {
                    spare_.push_back(std::move(reply.message));
                    stream.replies.pop_front();
                    // Replies that came meanwhile leave the socket now, so the device's next
                    // answers find room in it and the reader holds more blocks ahead.
                    TakeWaitingRepliesLocked(lock);
                }
            }
            // The device goes on filling while this block is worked on.
            AskAheadLocked(lock, stream);
            break;
        }
        if (!AskAheadLocked(lock, stream)) break;
        AwaitReplies(lock, [&] { return !stream.replies.empty(); });
    }
    if (--calls_in_flight_ == 0) changed_.notify_all();
    return result;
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

std::uint32_t DeviceClient::NextTagLocked() {
    std::uint32_t tag = 0;
    do {
        tag = next_tag_++;
    } while (tag == kOpenTag || waiters_.count(tag) != 0 || block_requests_.count(tag) != 0);
    return tag;
}

DeviceClient::Buffer DeviceClient::TakeBufferLocked() {
    if (spare_.empty()) return Buffer(kMaxReplySize);
    Buffer buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

bool DeviceClient::SendLocked(std::unique_lock<std::mutex>& lock, std::span<const std::uint8_t> header,
                              std::span<const std::uint8_t> payload) {
    const int fd = fd_;
    lock.unlock();
    bool sent = false;
    {
        std::lock_guard send_lock(send_mutex_);
        sent = SendMessage(fd, header, payload);
    }
    lock.lock();
    return sent;
}

void DeviceClient::Call(RequestKind kind, std::uint32_t length, std::span<const std::uint8_t> payload,
                        Waiter& waiter) {
    std::unique_lock lock(mutex_);
    if (state_ != State::kOpen) {
        waiter.status = kStatusInvalidHandle;
        return;
    }
    waiter.length = length;
    const std::uint32_t tag = NextTagLocked();
    waiters_.emplace(tag, &waiter);
    ++calls_in_flight_;

    const auto header = EncodeRequestHeader({kind, tag, length});
    if (!SendLocked(lock, header, payload)) {
        if (!waiter.done) {
            waiters_.erase(tag);
            waiter.done = true;
            waiter.status = kStatusCancelled;
        }
    }
    AwaitReplies(lock, [&] { return waiter.done; });
    if (!waiter.done) {
        // The open ended without an answer.
        waiters_.erase(tag);
        waiter.done = true;
        waiter.status = kStatusCancelled;
        waiter.information = 0;
    }
    if (--calls_in_flight_ == 0) changed_.notify_all();
}

void DeviceClient::TakeWaitingRepliesLocked(std::unique_lock<std::mutex>& lock) {
    // Another caller receiving will deliver them; the messages are taken whole or not at all.
    while (state_ == State::kOpen && !receiving_) {
        bool outstanding = false;
        for (const BlockStream& stream : streams_) outstanding = outstanding || stream.requests_out != 0;
        if (!outstanding && waiters_.empty()) return;
        receiving_ = true;
        Buffer message = TakeBufferLocked();
        const int fd = fd_;
        lock.unlock();
        const ssize_t received = ReceiveMessage(fd, message, MSG_DONTWAIT);
        lock.lock();
        receiving_ = false;
        bool kept = false;
        if (received < 0 || (received > 0 && !DeliverLocked(message, static_cast<std::size_t>(received), kept))) {
            ::shutdown(fd, SHUT_RDWR);
            BreakLocked();
        }
        if (!kept) spare_.push_back(std::move(message));
        changed_.notify_all();
        if (received <= 0) return;
    }
}

bool DeviceClient::AskAheadLocked(std::unique_lock<std::mutex>& lock, BlockStream& stream) {
    const int index = static_cast<int>(&stream - streams_);
    // At most kRequestsAhead unanswered (their replies must fit the socket's buffer), and at most
    // kRepliesHeld asked for in all (what the reader holds in memory). Requests go out together
    // once all but one are answered, so the device wakes once for several.
    if (stream.requests_out + 1 >= kRequestsAhead && stream.requests_out + stream.replies.size() != 0)
        return state_ == State::kOpen;
    while (state_ == State::kOpen && stream.requests_out < kRequestsAhead &&
           stream.requests_out + stream.replies.size() < kRepliesHeld) {
        const std::uint32_t tag = NextTagLocked();
        block_requests_.emplace(tag, index);
        ++stream.requests_out;
        const auto request = EncodeReadBlocksRequest(tag, stream.length, kBlocksPerRequest);
        if (!SendLocked(lock, request, {})) {
            BreakLocked();
            return false;
        }
    }
    return state_ == State::kOpen;
}

template <typename Ready>
void DeviceClient::AwaitReplies(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (!ready() && state_ == State::kOpen) {
        if (receiving_) {
            changed_.wait(lock);
            continue;
        }
        // Nobody receives: this caller does, for everyone.
        receiving_ = true;
        Buffer message = TakeBufferLocked();
        const int fd = fd_;
        lock.unlock();
        const ssize_t received = ReceiveMessage(fd, message);
        lock.lock();
        receiving_ = false;
        bool kept = false;
        if (received <= 0 || !DeliverLocked(message, static_cast<std::size_t>(received), kept)) {
            // The connection is over (closed, lost, or the device broke the protocol): nothing
            // more will be answered, so nobody may keep waiting, and senders must fail rather
            // than block.
            ::shutdown(fd, SHUT_RDWR);
            BreakLocked();
        }
        if (!kept) spare_.push_back(std::move(message));
        // Another waiter may have to take over receiving, or has its reply now.
        changed_.notify_all();
    }
}

bool DeviceClient::DeliverLocked(Buffer& message, std::size_t size, bool& kept) {
    const std::optional<Reply> reply = DecodeReply(std::span(message).first(size));
    if (!reply) return false;
    if (reply->header.kind == RequestKind::kReadBlocks) {
        const auto found = block_requests_.find(reply->header.tag);
        if (found == block_requests_.end()) return false;
        BlockStream& stream = streams_[found->second];
        block_requests_.erase(found);
        --stream.requests_out;
        BlockReply blocks;
        blocks.status = reply->header.status;
        blocks.next = kReplyHeaderSize;
        blocks.end = kReplyHeaderSize + reply->payload.size();
        // The blocks stay where they were received, and the receiver takes another buffer.
        if (!reply->payload.empty()) {
            blocks.message = std::move(message);
            kept = true;
        }
        stream.replies.push_back(std::move(blocks));
        return true;
    }
    const auto found = waiters_.find(reply->header.tag);
    if (found == waiters_.end()) return false;
    Waiter& waiter = *found->second;
    if (waiter.kind != reply->header.kind) return false;
    if (reply->payload.size() > waiter.buffer.size()) return false;
    // A device that says it wrote more than the frame it was given breaks the protocol.
    if (waiter.kind == RequestKind::kWrite && reply->header.information > waiter.length) return false;
    if (!reply->payload.empty()) std::memcpy(waiter.buffer.data(), reply->payload.data(), reply->payload.size());
    waiter.status = reply->header.status;
    waiter.information = reply->header.information;
    waiter.done = true;
    waiters_.erase(found);
    return true;
}

void DeviceClient::BreakLocked() {
    if (state_ == State::kOpen) state_ = State::kBroken;
    FailAllWaitersLocked();
    changed_.notify_all();
}

void DeviceClient::FailAllWaitersLocked() {
    for (auto& [tag, waiter] : waiters_) {
        waiter->done = true;
        waiter->status = kStatusCancelled;
        waiter->information = 0;
    }
    waiters_.clear();
    block_requests_.clear();
    for (BlockStream& stream : streams_) {
        stream.requests_out = 0;
        stream.replies.clear();
    }
}

void DeviceClient::Close() {
    std::lock_guard close_lock(close_mutex_);
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::kClosed) return;
        state_ = State::kClosing;
        fd = fd_;
        FailAllWaitersLocked();
        changed_.notify_all();
    }
    // Shut the socket down: that wakes a caller receiving and every sender. The descriptor itself
    // is closed only when no thread can be using it any more.
    ::shutdown(fd, SHUT_RDWR);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return calls_in_flight_ == 0; });
    ::close(fd);
    fd_ = -1;
    state_ = State::kClosed;
    receiving_ = false;
    spare_.clear();
}

bool DeviceClient::IsOpen() const {
    std::lock_guard lock(mutex_);
    return state_ == State::kOpen;
}

}  // namespace capture
