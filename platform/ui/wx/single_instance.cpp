#include "platform/ui/wx/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fs/machine_root.h"
#include "platform/ui/event_loop.h"

namespace platform::ui {
namespace {

constexpr char kToFront = 'F';
constexpr char kClose = 'C';
constexpr char kWait = 'W';

bool FillAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    path.copy(address->sun_path, path.size());
    return true;
}

int Connect(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, &address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PeerIsUid(int fd, uid_t uid) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == uid;
}

// Waits for one byte with a limit; -1 on end, error or time-out.
int ReadByte(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return -1;
    char c = 0;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    return n == 1 ? static_cast<unsigned char>(c) : -1;
}

}  // namespace

std::string InstancePath(std::string_view class_name) {
    std::string name;
    for (const char c : class_name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        name += plain ? c : '_';
    }
    return fs::RunDir() + "/ui-" + name;
}

struct InstanceRegistration::Impl {
    Actions actions;
    std::string path;
    int listen_fd = -1;
    int stop_pipe[2] = {-1, -1};
    std::atomic<unsigned> allowed_uid{static_cast<unsigned>(::getuid())};
    std::thread thread;
    // Connections of peers waiting for the end: closed when the process ends.
    std::vector<int> waiting;

    void Serve() {
        for (;;) {
            pollfd p[2] = {{listen_fd, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (p[1].revents != 0) return;
            const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            if (!PeerIsUid(fd, allowed_uid.load())) {
                ::close(fd);
                continue;
            }
            const int request = ReadByte(fd, 2000);
            std::function<void()> action;
            if (request == kToFront) action = actions.to_front;
            if (request == kClose) action = actions.close;
            if (action) PostToGuiThread(action);
            const char answer = request == kToFront || request == kClose || request == kWait ? '1' : '0';
            (void)::send(fd, &answer, 1, MSG_NOSIGNAL);
            if (request == kWait) {
                waiting.push_back(fd);
            } else {
                ::close(fd);
            }
        }
    }
};

InstanceRegistration::InstanceRegistration(std::string_view class_name, Actions actions)
    : impl_(std::make_unique<Impl>()) {
    impl_->actions = std::move(actions);
    impl_->path = InstancePath(class_name);
    // A live program answers on the socket: then this start is not the first.
    const int probe = Connect(impl_->path);
    if (probe >= 0) {
        ::close(probe);
        return;
    }
    sockaddr_un address;
    if (!FillAddress(impl_->path, &address)) return;
    // What is left is the socket of a program that ended without removing it.
    ::unlink(impl_->path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::pipe2(impl_->stop_pipe, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    impl_->listen_fd = fd;
    impl_->thread = std::thread([impl = impl_.get()] { impl->Serve(); });
}

InstanceRegistration::~InstanceRegistration() {
    if (impl_->listen_fd < 0) return;
    (void)::write(impl_->stop_pipe[1], "x", 1);
    impl_->thread.join();
    ::unlink(impl_->path.c_str());
    ::close(impl_->listen_fd);
    ::close(impl_->stop_pipe[0]);
    ::close(impl_->stop_pipe[1]);
    for (const int fd : impl_->waiting) ::close(fd);
}

bool InstanceRegistration::Registered() const { return impl_->listen_fd >= 0; }

void InstanceRegistration::SetAllowedPeerUid(unsigned uid) { impl_->allowed_uid = uid; }

InstanceClient::~InstanceClient() {
    if (wait_fd_ >= 0) ::close(wait_fd_);
}

bool InstanceClient::Find(std::string_view class_name) {
    path_ = InstancePath(class_name);
    const int fd = Connect(path_);
    if (fd < 0) return false;
    const bool same_user = PeerIsUid(fd, ::getuid());
    ::close(fd);
    return same_user;
}

bool InstanceClient::Ask(char request) {
    const int fd = Connect(path_);
    if (fd < 0) return false;
    bool ok = PeerIsUid(fd, ::getuid()) && ::send(fd, &request, 1, MSG_NOSIGNAL) == 1 && ReadByte(fd, 5000) == '1';
    if (ok && request == kWait) {
        wait_fd_ = fd;
        return true;
    }
    ::close(fd);
    return ok;
}

bool InstanceClient::AskToFront() { return Ask(kToFront); }

bool InstanceClient::AskToClose() {
    // The waiting connection first, so that an end that follows at once is not missed.
    if (wait_fd_ < 0 && !Ask(kWait)) return false;
    return Ask(kClose);
}

bool InstanceClient::WaitForEnd(int timeout_ms) {
    if (wait_fd_ < 0 && !Ask(kWait)) return true;  // nobody answers any more: it has ended
    const bool ended = ReadByte(wait_fd_, timeout_ms) == -1 && [&] {
        pollfd p{wait_fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }();
    if (ended) {
        ::close(wait_fd_);
        wait_fd_ = -1;
    }
    return ended;
}

}  // namespace platform::ui
