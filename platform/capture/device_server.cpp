#include "platform/capture/device_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/fs/machine_root.h"

namespace platform::capture {

using ::capture::ReplyHeader;
using ::capture::RequestKind;

namespace {

// How long a reply may wait for room in a client's socket before the client counts as gone.
constexpr int kReplyWaitMs = 2000;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a server answers at `address` now.
bool Answers(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return answered;
}

}  // namespace

struct DeviceServer::Connection {
    explicit Connection(int descriptor) : fd(descriptor) {
        // Large replies cost fewer round trips; the system may give less than asked, and then
        // replies carry fewer blocks (the kernel doubles what it is asked for and reports that).
        const int asked = static_cast<int>(::capture::kDeviceSendBuffer / 2);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &asked, sizeof(asked));
        int granted = 0;
        socklen_t size = sizeof(granted);
        if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &granted, &size) == 0 && granted > 0) {
            most_blocks = ::capture::BlocksPerReply(static_cast<std::size_t>(granted));
        }
    }
    // Closed only when no reply can use it any more: a late reply must never reach a descriptor
    // number that was given to someone else.
    ~Connection() { ::close(fd); }

    const int fd;
    std::uint32_t most_blocks = 1;  // in one read-blocks reply
    bool opened = false;  // the server thread's
    std::atomic<bool> ended{false};
    std::mutex send_lock;
};

void DeviceRequests::ReadBlocks(std::uint32_t length, std::uint32_t, BlocksReply reply) {
    Read(length, [reply = std::move(reply)](::capture::DeviceStatus status, std::span<const std::uint8_t> block) {
        std::vector<std::uint8_t> payload;
        if (!block.empty()) ::capture::AppendBlock(payload, block);
        reply(status, payload);
    });
}

DeviceServer::~DeviceServer() { Stop(); }

std::optional<gid_t> DeviceServer::MachineRootGroup() {
    struct stat status {};
    if (::stat(fs::MachineRoot().c_str(), &status) != 0) return std::nullopt;
    return status.st_gid;
}

int DeviceServer::Create(const std::string& socket_path) {
    socket_path_ = socket_path;
    sockaddr_un address{};
    if (!MakeAddress(socket_path, address)) return ENAMETOOLONG;
    std::error_code ec;
    if (std::filesystem::path(socket_path).parent_path() == fs::RunDir()) fs::MakeRunDir();
    std::filesystem::create_directories(std::filesystem::path(socket_path).parent_path(), ec);
    if (ec) return ec.value();

    struct stat existing {};
    if (::lstat(socket_path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) return EEXIST;
        if (Answers(address)) return EADDRINUSE;
        ::unlink(socket_path.c_str());
    }

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    // Nobody can connect before listen(), so the file's rights are in place before anyone can
    // reach it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const std::optional<gid_t> group = MachineRootGroup();
    // Without the right to change the group, the socket keeps the process's own: narrower, not
    // wider.
    if (group && *group != ::getegid() && ::chown(socket_path.c_str(), static_cast<uid_t>(-1), *group) != 0) {
    }
    if (::chmod(socket_path.c_str(), 0660) != 0 || ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(socket_path.c_str());
        return error;
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(socket_path.c_str());
        return error;
    }
    listen_fd_ = fd;
    return 0;
}

void DeviceServer::Serve(DeviceRequests& requests) {
    requests_ = &requests;
    server_ = std::thread([this] { Run(); });
}

void DeviceServer::Stop() {
    if (server_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof(one));
        server_.join();
    }
    while (!connections_.empty()) End(connections_.size() - 1);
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

void DeviceServer::Run() {
    std::vector<std::uint8_t> buffer(::capture::kMaxRequestSize);
    for (;;) {
        std::vector<pollfd> polled = {{wake_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        for (const auto& connection : connections_) polled.push_back({connection->fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (polled[0].revents != 0) return;
        if ((polled[1].revents & POLLIN) != 0) {
            const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // The credentials are those the peer had when it connected.
                ucred peer{};
                socklen_t size = sizeof(peer);
                if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
                    DevicePeerAdmitted(peer.uid)) {
                    connections_.push_back(std::make_shared<Connection>(fd));
                } else {
                    ::close(fd);
                }
            }
        }
        // From the back, so that ending one keeps the places of those still to be looked at.
        for (std::size_t i = polled.size() - 2; i-- > 0;) {
            if (polled[i + 2].revents == 0) continue;
            iovec part{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            const ssize_t received = ::recvmsg(connections_[i]->fd, &message, MSG_DONTWAIT);
            if (received < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (received <= 0 || (message.msg_flags & MSG_TRUNC) != 0 ||
                !Handle(connections_[i], std::span(buffer).first(static_cast<std::size_t>(received)))) {
                End(i);
            }
        }
    }
}

bool HandleDeviceMessage(DeviceRequests& requests, bool& opened, std::span<const std::uint8_t> message,
                         const ReplySender& send, std::uint32_t most_blocks) {
    const std::optional<::capture::Request> request = ::capture::DecodeRequest(message);
    if (!request) return false;
    const ::capture::RequestHeader& header = request->header;
    ReplyHeader reply{header.kind, header.tag, ::capture::kStatusSuccess, 0};

    if (header.kind == RequestKind::kOpen) {
        // A handle opens once; another open of the device while it is open is refused.
        reply.status = opened ? ::capture::kStatusDeviceBusy : requests.Create();
        send(reply, {});
        if (opened) return true;
        if (reply.status != ::capture::kStatusSuccess) return false;
        opened = true;
        return true;
    }
    if (!opened) return false;

    switch (header.kind) {
        case RequestKind::kRead:
            requests.Read(header.length, [send, reply](::capture::DeviceStatus status,
                                                       std::span<const std::uint8_t> block) mutable {
                reply.status = status;
                reply.information = static_cast<std::uint32_t>(block.size());
                send(reply, block);
            });
            return true;
        case RequestKind::kReadBlocks:
            requests.ReadBlocks(header.length, std::min(request->most_blocks, std::max<std::uint32_t>(most_blocks, 1)),
                                [send, reply](::capture::DeviceStatus status,
                                              std::span<const std::uint8_t> blocks) mutable {
                                    reply.status = status;
                                    reply.information = static_cast<std::uint32_t>(blocks.size());
                                    send(reply, blocks);
                                });
            return true;
        case RequestKind::kWrite:
            requests.Write(request->payload, [send, reply](::capture::DeviceStatus status,
                                                           std::uint32_t bytes_written) mutable {
                reply.status = status;
                reply.information = bytes_written;
                send(reply, {});
            });
            return true;
        case RequestKind::kAdapter: {
            const std::optional<::capture::HardwareAddress> address = requests.AdapterAddress();
            if (address) {
                reply.information = ::capture::kHardwareAddressSize;
                send(reply, *address);
            } else {
                send(reply, {});
            }
            return true;
        }
        case RequestKind::kOpen:
            break;
    }
    return false;
}

bool DevicePeerAdmitted(uid_t peer) {
    if (peer == 0) return true;
    struct stat root {};
    return ::stat(fs::MachineRoot().c_str(), &root) == 0 && root.st_uid == peer;
}

bool DeviceServer::Handle(const std::shared_ptr<Connection>& connection, std::span<const std::uint8_t> message) {
    // A reply that comes after the connection ended goes nowhere.
    std::weak_ptr<Connection> weak = connection;
    const ReplySender send = [weak](const ReplyHeader& header, std::span<const std::uint8_t> payload) {
        if (const std::shared_ptr<Connection> target = weak.lock()) Reply(*target, header, payload);
    };
    return HandleDeviceMessage(*requests_, connection->opened, message, send, connection->most_blocks);
}

void DeviceServer::Reply(Connection& connection, const ReplyHeader& header, std::span<const std::uint8_t> payload) {
    const auto head = ::capture::EncodeReplyHeader(header);
    iovec parts[2] = {
        {const_cast<std::uint8_t*>(head.data()), head.size()},
        {const_cast<std::uint8_t*>(payload.data()), payload.size()},
    };
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    std::lock_guard guard(connection.send_lock);
    if (connection.ended.load(std::memory_order_acquire)) return;
    for (;;) {
        if (::sendmsg(connection.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return;  // the client is gone: its end is noticed when it is polled
        // A client that takes no replies must not hold up the capture for ever.
        pollfd writable{connection.fd, POLLOUT, 0};
        if (::poll(&writable, 1, kReplyWaitMs) <= 0) {
            ::shutdown(connection.fd, SHUT_RDWR);
            return;
        }
    }
}

void DeviceServer::End(std::size_t index) {
    const std::shared_ptr<Connection> connection = connections_[index];
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
    if (connection->opened) {
        // The handle's cleanup completes its pending reads (answered while the client may still
        // listen), then it is closed.
        requests_->Cleanup();
        requests_->Close();
    }
    {
        std::lock_guard guard(connection->send_lock);
        connection->ended.store(true, std::memory_order_release);
    }
    ::shutdown(connection->fd, SHUT_RDWR);
}

}  // namespace platform::capture
