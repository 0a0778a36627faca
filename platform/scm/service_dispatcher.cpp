#include "platform/scm/service_dispatcher.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/fs/file_system.h"
#include "platform/fs/machine_root.h"
#include "platform/scm/control_exchange.h"
#include "platform/scm/service_endpoints.h"
#include "platform/scm/status_file.h"

namespace platform::scm {
namespace {

constexpr StatusHandle kTheHandle = 1;  // one service per process

// The dispatcher's state, shared with the service's threads (registration and reports).
struct DispatcherState {
    std::mutex lock;
    bool running = false;
    std::string name;
    HandlerFunction handler = nullptr;
    bool handler_registered = false;
    bool shutdown_pending = false;  // SIGTERM before the handler was registered
    bool stopped = false;
    ServiceStatus last;
    int wake_fd = -1;
};

DispatcherState& State() {
    static DispatcherState state;
    return state;
}

void Wake(int fd) {
    if (fd < 0) return;
    const std::uint64_t one = 1;
    ssize_t n;
    do {
        n = write(fd, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
}

int OpenControlSocket(const std::string& path, std::uint32_t* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        *error = kErrorInvalidName;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = fs::ErrorCode(fs::ErrorFromErrno(errno));
        return -1;
    }
    unlink(path.c_str());  // left by a service process that ended without its stop
    // Only the owner may connect; the peer's uid is checked again at every connection.
    const mode_t old_mask = umask(077);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(old_mask);
    if (bound != 0 || listen(fd, 16) != 0) {
        *error = fs::ErrorCode(fs::ErrorFromErrno(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// Runs one control exchange: the control code in, the error and the status out.
void ServeConnection(int listen_fd) {
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    DispatcherState& s = State();
    std::uint32_t error = kErrorSuccess;
    std::uint32_t control = 0;
    if (!PeerMayControl(fd)) {
        error = kErrorAccessDenied;
    } else if (!ReadControl(fd, &control)) {
        close(fd);
        return;
    } else if (control != kControlInterrogate) {
        HandlerFunction handler = nullptr;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            const std::uint32_t needed = control == kControlStop       ? kAcceptStop
                                         : control == kControlShutdown ? kAcceptShutdown
                                                                       : 0;
            if (s.stopped) {
                error = kErrorServiceNotActive;
            } else if (needed == 0 || (s.last.controls_accepted & needed) == 0) {
                error = kErrorInvalidServiceControl;
            } else if (!s.handler_registered) {
                error = kErrorServiceCannotAcceptCtrl;
            } else {
                handler = s.handler;
            }
        }
        if (handler != nullptr) handler(control);
    }
    ServiceStatus status;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        status = s.last;
    }
    WriteReply(fd, error, status);
    close(fd);
}

void DeliverShutdown() {
    DispatcherState& s = State();
    HandlerFunction handler = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.stopped) return;
        if (!s.handler_registered) {
            s.shutdown_pending = true;
            return;
        }
        handler = s.handler;
    }
    if (handler != nullptr) handler(kControlShutdown);
}

}  // namespace

bool StartServiceCtrlDispatcher(const ServiceTableEntry* table, std::uint32_t* error) {
    std::uint32_t ignored = 0;
    if (error == nullptr) error = &ignored;
    const char* started_as = std::getenv(kServiceNameVariable);
    if (started_as == nullptr || *started_as == '\0') {
        *error = kErrorFailedServiceControllerConnect;
        return false;
    }
    const ServiceTableEntry* entry = table;
    while (entry != nullptr && entry->name != nullptr && std::strcmp(entry->name, started_as) != 0) ++entry;
    if (entry == nullptr || entry->name == nullptr || !IsValidServiceName(entry->name)) {
        *error = kErrorServiceDoesNotExist;
        return false;
    }
    const std::string name = entry->name;

    // SIGTERM becomes the shutdown control: blocked here, so that every thread started from now
    // on (the service's and its libraries') inherits the block and only the signalfd sees it.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int signal_fd = signalfd(-1, &term, SFD_CLOEXEC);
    const int wake_fd = eventfd(0, EFD_CLOEXEC);
    fs::MakeRunDir();
    const std::string socket_path = ControlSocketPath(name);
    const int listen_fd = OpenControlSocket(socket_path, error);
    if (signal_fd < 0 || wake_fd < 0 || listen_fd < 0) {
        if (listen_fd >= 0) *error = fs::ErrorCode(fs::ErrorFromErrno(errno));
        for (const int fd : {signal_fd, wake_fd, listen_fd}) {
            if (fd >= 0) close(fd);
        }
        return false;
    }

    DispatcherState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.running = true;
        s.name = name;
        s.handler = nullptr;
        s.handler_registered = false;
        s.shutdown_pending = false;
        s.stopped = false;
        s.last = ServiceStatus{};
        s.last.current_state = kServiceStartPending;
        s.wake_fd = wake_fd;
        WriteStatusFile(name, {s.last, getpid()});
    }

    ServiceMainFunction service_main = entry->main;
    std::thread main_thread([service_main, name] {
        std::string arg0 = name;
        char* argv[] = {arg0.data(), nullptr};
        service_main(1, argv);
    });

    for (;;) {
        pollfd fds[3] = {{listen_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[2].revents & POLLIN) {
            std::uint64_t count;
            (void)!read(wake_fd, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info;
            (void)!read(signal_fd, &info, sizeof info);
            DeliverShutdown();
        }
        bool deliver_pending = false;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (s.stopped) break;
            if (s.shutdown_pending && s.handler_registered) {
                s.shutdown_pending = false;
                deliver_pending = true;
            }
        }
        if (deliver_pending) DeliverShutdown();
        if (fds[0].revents & POLLIN) ServeConnection(listen_fd);
    }

    close(listen_fd);
    main_thread.join();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.running = false;
        s.wake_fd = -1;
    }
    close(signal_fd);
    close(wake_fd);
    *error = kErrorSuccess;
    return true;
}

StatusHandle RegisterServiceCtrlHandler(const char* name, HandlerFunction handler,
                                        std::uint32_t* error) {
    std::uint32_t ignored = 0;
    if (error == nullptr) error = &ignored;
    DispatcherState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.running) {
        *error = kErrorFailedServiceControllerConnect;
        return 0;
    }
    if (name == nullptr || s.name != name || handler == nullptr) {
        *error = kErrorServiceDoesNotExist;
        return 0;
    }
    s.handler = handler;
    s.handler_registered = true;
    if (s.shutdown_pending) Wake(s.wake_fd);
    return kTheHandle;
}

bool SetServiceStatus(StatusHandle handle, const ServiceStatus& status, std::uint32_t* error) {
    std::uint32_t ignored = 0;
    if (error == nullptr) error = &ignored;
    DispatcherState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (handle != kTheHandle || !s.running || s.stopped) {
        *error = 6;  // invalid handle
        return false;
    }
    s.last = status;
    const fs::Error written = WriteStatusFile(s.name, {status, getpid()});
    if (status.current_state == kServiceStopped) {
        // The process may end right after this report: nothing may be left to connect to.
        unlink(ControlSocketPath(s.name).c_str());
        s.stopped = true;
        Wake(s.wake_fd);
    }
    if (written != fs::Error::kSuccess) {
        *error = fs::ErrorCode(written);
        return false;
    }
    *error = kErrorSuccess;
    return true;
}

}  // namespace platform::scm
