#include "platform/rpc/rpc_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/machine_root.h"
#include "platform/rpc/rpc_wire.h"

namespace platform::rpc {
namespace {

// Connections served at once; a further one waits in the listen queue until one ends.
constexpr int kMaxConnections = 64;

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path)) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a server answers on the socket file.
bool SomeoneListens(const sockaddr_un& address) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

Server::Server() : admit_(AdmitOwnUidAndRoot) {}

Server::~Server() {
    StopListening();
    WaitListen();
    UnregisterAll();
    CloseEndpoint();
}

void Server::SetAdmit(AdmitUid admit) {
    std::lock_guard<std::mutex> hold(lock_);
    admit_ = std::move(admit);
}

void Server::SetIdleTimeout(int milliseconds) {
    std::lock_guard<std::mutex> hold(lock_);
    idle_timeout_ms_ = milliseconds;
}

std::string Server::EndpointFile() const {
    std::lock_guard<std::mutex> hold(lock_);
    return endpoint_file_;
}

Status Server::UseEndpoint(const std::string& endpoint) {
    std::lock_guard<std::mutex> hold(lock_);
    if (listen_fd_ >= 0) return kDuplicateEndpoint;
    const std::string path = EndpointPath(endpoint);
    sockaddr_un address;
    if (path.empty() || !MakeAddress(path, &address)) return kInvalidEndpoint;
    platform::fs::MakeRunDir();  // run/ of a new machine root
    if (SomeoneListens(address)) return kDuplicateEndpoint;
    unlink(path.c_str());  // a file left by a server that ended without its stop
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kCantCreateEndpoint;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return errno == EADDRINUSE ? kDuplicateEndpoint : kCantCreateEndpoint;
    }
    // Connections before this chmod are refused at bind by the uid check all the same.
    chmod(path.c_str(), 0600);
    if (listen(fd, SOMAXCONN) != 0) {
        close(fd);
        unlink(path.c_str());
        return kCantCreateEndpoint;
    }
    listen_fd_ = fd;
    endpoint_file_ = path;
    return kOk;
}

Status Server::RegisterInterface(const InterfaceId& id, Dispatcher dispatch) {
    std::lock_guard<std::mutex> hold(lock_);
    if (listening_) return kAlreadyListening;
    for (const InterfaceEntry& entry : interfaces_) {
        if (entry.id.uuid == id.uuid) return kAlreadyRegistered;
    }
    interfaces_.push_back({id, std::move(dispatch)});
    return kOk;
}

Status Server::Listen(int max_calls) {
    std::lock_guard<std::mutex> hold(lock_);
    if (listening_ || stopped_) return kAlreadyListening;
    if (listen_fd_ < 0) return kNoEndpoint;
    if (interfaces_.empty()) return kNoInterfaces;
    stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_fd_ < 0) return kCantCreateEndpoint;
    gate_ = std::make_unique<CallGate>(max_calls);
    listening_ = true;
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return kOk;
}

Status Server::StopListening() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!listening_ || stopped_) return kNotListening;
    stopped_ = true;
    const std::uint64_t one = 1;
    ssize_t n;
    do {
        n = write(stop_fd_, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
    changed_.notify_all();
    return kOk;
}

Status Server::WaitListen() {
    std::thread acceptor;
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (!listening_) return kNotListening;
        changed_.wait(hold, [this] { return stopped_; });
        acceptor = std::move(acceptor_);
    }
    if (acceptor.joinable()) acceptor.join();
    std::vector<std::thread> threads;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return connections_ == 0 && !acceptor_.joinable(); });
        threads.swap(connection_threads_);
        finished_.clear();
    }
    for (std::thread& thread : threads) thread.join();
    return kOk;
}

Status Server::UnregisterAll() {
    std::lock_guard<std::mutex> hold(lock_);
    if (listening_ && !stopped_) return kAlreadyListening;
    if (connections_ == 0) interfaces_.clear();
    return kOk;
}

void Server::CloseEndpoint() {
    std::lock_guard<std::mutex> hold(lock_);
    if (listen_fd_ >= 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        unlink(endpoint_file_.c_str());
    }
    if (stop_fd_ >= 0) {
        close(stop_fd_);
        stop_fd_ = -1;
    }
}

void Server::JoinFinished() {
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const std::thread::id id : finished_) {
            for (auto it = connection_threads_.begin(); it != connection_threads_.end(); ++it) {
                if (it->get_id() == id) {
                    done.push_back(std::move(*it));
                    connection_threads_.erase(it);
                    break;
                }
            }
        }
        finished_.clear();
    }
    for (std::thread& thread : done) thread.join();
}

void Server::AcceptLoop() {
    for (;;) {
        JoinFinished();
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return stopped_ || connections_ < kMaxConnections; });
            if (stopped_) break;
        }
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents != 0) break;
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> hold(lock_);
        if (stopped_) {
            close(fd);
            break;
        }
        ++connections_;
        connection_threads_.emplace_back([this, fd] { RunConnection(fd); });
    }
    // Callers that connect from now on find no server; those queued are refused by the close.
    std::lock_guard<std::mutex> hold(lock_);
    if (listen_fd_ >= 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        unlink(endpoint_file_.c_str());
    }
}

void Server::RunConnection(int fd) {
    ConnectionRules rules;
    {
        std::lock_guard<std::mutex> hold(lock_);
        rules.interfaces = &interfaces_;  // not changed while connections run
        rules.admit = admit_;
        rules.gate = gate_.get();
        rules.stop_fd = stop_fd_;
        rules.idle_timeout_ms = idle_timeout_ms_;
    }
    ServeConnection(fd, rules);
    close(fd);
    std::lock_guard<std::mutex> hold(lock_);
    --connections_;
    finished_.push_back(std::this_thread::get_id());
    changed_.notify_all();
}

}  // namespace platform::rpc
