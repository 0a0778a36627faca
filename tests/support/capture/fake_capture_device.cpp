#include "tests/support/capture/fake_capture_device.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test_support {

using capture::ReplyHeader;
using capture::RequestKind;

FakeCaptureDevice::FakeCaptureDevice(std::filesystem::path socket_path) : socket_path_(std::move(socket_path)) {}

FakeCaptureDevice::~FakeCaptureDevice() { Stop(); }

bool FakeCaptureDevice::Start() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path_.string();
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::error_code ec;
    std::filesystem::create_directories(socket_path_.parent_path(), ec);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    listen_fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) return false;
    ::unlink(path.c_str());
    if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd_, 8) != 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        Stop();
        return false;
    }
    server_ = std::thread([this] { Serve(); });
    return true;
}

void FakeCaptureDevice::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (server_.joinable()) {
        Wake();
        server_.join();
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        ::unlink(socket_path_.c_str());
    }
    if (wake_fd_ >= 0) {
        ::close(wake_fd_);
        wake_fd_ = -1;
    }
}

void FakeCaptureDevice::SetMultiCpu(std::uint32_t multi_cpu) {
    std::lock_guard lock(mutex_);
    multi_cpu_ = multi_cpu;
}

void FakeCaptureDevice::SetAdapterAddress(std::optional<capture::HardwareAddress> address) {
    std::lock_guard lock(mutex_);
    adapter_ = address;
}

void FakeCaptureDevice::QueueBlock(int set, Frame block) {
    {
        std::lock_guard lock(mutex_);
        queued_[set == 2 ? 1 : 0].push_back(std::move(block));
    }
    Wake();
}

std::vector<FakeCaptureDevice::Frame> FakeCaptureDevice::WrittenFrames() const {
    std::lock_guard lock(mutex_);
    return written_;
}

bool FakeCaptureDevice::WaitForPendingRead(int set, std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return pending_reads_[set == 2 ? 1 : 0].size() >= count; });
}

bool FakeCaptureDevice::WaitForWrittenFrames(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return written_.size() >= count; });
}

bool FakeCaptureDevice::WaitUntilClosed() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit, [&] { return open_fd_ < 0; });
}

std::size_t FakeCaptureDevice::OpenCount() const {
    std::lock_guard lock(mutex_);
    return open_count_;
}

void FakeCaptureDevice::Wake() {
    const std::uint64_t one = 1;
    if (wake_fd_ < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof(one));
}

void FakeCaptureDevice::Serve() {
    std::vector<std::uint8_t> buffer(capture::kMaxRequestSize);
    for (;;) {
        std::vector<pollfd> polled = {{wake_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        for (const Connection& connection : connections_) polled.push_back({connection.fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (polled[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t ignored = ::read(wake_fd_, &count, sizeof(count));
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        if ((polled[1].revents & POLLIN) != 0) {
            const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) connections_.push_back({fd, false});
        }
        // Walk the connections polled this round from the back, so dropping one keeps the
        // indexes of those still to be looked at.
        for (std::size_t i = polled.size() - 2; i-- > 0;) {
            if (polled[i + 2].revents == 0) continue;
            iovec part{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            const ssize_t received = ::recvmsg(connections_[i].fd, &message, MSG_DONTWAIT);
            if (received < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (received <= 0 || (message.msg_flags & MSG_TRUNC) != 0 ||
                !HandleMessage(connections_[i], std::span(buffer).first(static_cast<std::size_t>(received)))) {
                DropConnection(i);
            }
        }
        DeliverBlocks();
    }
    while (!connections_.empty()) DropConnection(connections_.size() - 1);
}

bool FakeCaptureDevice::HandleMessage(Connection& connection, std::span<const std::uint8_t> message) {
    const std::optional<capture::Request> request = capture::DecodeRequest(message);
    if (!request) return false;
    const capture::RequestHeader& header = request->header;
    ReplyHeader reply{header.kind, header.tag, capture::kStatusSuccess, 0};

    if (header.kind == RequestKind::kOpen) {
        std::unique_lock lock(mutex_);
        if (connection.opened || open_fd_ >= 0) {
            lock.unlock();
            reply.status = capture::kStatusDeviceBusy;
            Reply(connection.fd, reply);
            return connection.opened;
        }
        connection.opened = true;
        open_fd_ = connection.fd;
        ++open_count_;
        changed_.notify_all();
        lock.unlock();
        Reply(connection.fd, reply);
        return true;
    }
    if (!connection.opened) return false;

    switch (header.kind) {
        case RequestKind::kRead:
        case RequestKind::kReadBlocks: {
            std::unique_lock lock(mutex_);
            const capture::ReadTarget target = capture::SelectBufferSet(header.length, multi_cpu_);
            // Read-blocks requests queue; a read finds the set free or completes at once.
            if (target.set != 0 &&
                (header.kind == RequestKind::kReadBlocks || pending_reads_[target.set - 1].empty())) {
                pending_reads_[target.set - 1].push_back({header.tag, header.kind, request->most_blocks});
                changed_.notify_all();
                return true;
            }
            // A size the device does not take, a read of 0 bytes, or a second read on a set that
            // already holds one: completed at once.
            lock.unlock();
            reply.status = target.status;
            Reply(connection.fd, reply);
            return true;
        }
        case RequestKind::kWrite: {
            if (header.length >= capture::kSendBufferSize) {
                reply.status = capture::kStatusUnsuccessful;
            } else {
                reply.information = header.length;
                std::lock_guard lock(mutex_);
                written_.emplace_back(request->payload.begin(), request->payload.end());
                changed_.notify_all();
            }
            Reply(connection.fd, reply);
            return true;
        }
        case RequestKind::kAdapter: {
            std::optional<capture::HardwareAddress> address;
            {
                std::lock_guard lock(mutex_);
                address = adapter_;
            }
            if (address) {
                reply.information = capture::kHardwareAddressSize;
                Reply(connection.fd, reply, *address);
            } else {
                Reply(connection.fd, reply);
            }
            return true;
        }
        case RequestKind::kOpen:
            break;
    }
    return false;
}

void FakeCaptureDevice::Reply(int fd, const ReplyHeader& header, std::span<const std::uint8_t> payload) {
    const auto head = capture::EncodeReplyHeader(header);
    iovec parts[2] = {
        {const_cast<std::uint8_t*>(head.data()), head.size()},
        {const_cast<std::uint8_t*>(payload.data()), payload.size()},
    };
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    // A client that went away is noticed when its connection is polled.
    while (::sendmsg(fd, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void FakeCaptureDevice::DeliverBlocks() {
    struct Delivery {
        PendingRead read;
        Frame payload;  // a read's block, or a read-blocks reply's blocks with their counts
    };
    std::vector<Delivery> deliveries;
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        fd = open_fd_;
        if (fd < 0) return;
        for (int set = 0; set < 2; ++set) {
            while (!pending_reads_[set].empty() && !queued_[set].empty()) {
                Delivery delivery{pending_reads_[set].front(), {}};
                pending_reads_[set].pop_front();
                if (delivery.read.kind == RequestKind::kRead) {
                    delivery.payload = std::move(queued_[set].front());
                    queued_[set].pop_front();
                } else {
                    for (std::uint32_t i = 0; i < delivery.read.most && !queued_[set].empty(); ++i) {
                        capture::AppendBlock(delivery.payload, queued_[set].front());
                        queued_[set].pop_front();
                    }
                }
                deliveries.push_back(std::move(delivery));
            }
        }
        if (!deliveries.empty()) changed_.notify_all();
    }
    for (const Delivery& delivery : deliveries) {
        const ReplyHeader header{delivery.read.kind, delivery.read.tag, capture::kStatusSuccess,
                                 static_cast<std::uint32_t>(delivery.payload.size())};
        Reply(fd, header, delivery.payload);
    }
}

void FakeCaptureDevice::DropConnection(std::size_t index) {
    const int fd = connections_[index].fd;
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
    {
        std::lock_guard lock(mutex_);
        if (fd == open_fd_) {
            // Closing the device ends its pending reads; nobody is left to receive them.
            open_fd_ = -1;
            pending_reads_[0].clear();
            pending_reads_[1].clear();
            changed_.notify_all();
        }
    }
    ::close(fd);
}

}  // namespace test_support
