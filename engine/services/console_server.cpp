// The listener of the console protocol server: accepts connections, keeps the count of dispatch
// threads within MaxCalls, and stops with the engine.

#include "engine/services/console_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_threads.h"
#include "engine/core/host_reports.h"
#include "engine/services/console_limits.h"
#include "engine/services/console_login.h"
#include "engine/services/console_server_run.h"
#include "engine/services/console_session.h"
#include "engine/services/profile_numbers.h"
#include "engine/services/socket_status.h"
#include "include/console/console_request.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"
#include "platform/profile/profile.h"
#include "platform/runtime/waitable.h"

namespace engine {
namespace {

namespace rt = platform::runtime;
using platform::net::TcpSocket;

constexpr char kUnit[] = "RPCSERV";
constexpr unsigned kMsgUnableToOpenSocket = 100;
constexpr std::uint32_t kSelectWaitMs = 1000;
constexpr std::uint32_t kStopWaitMs = 10000;

struct ListenState {
    std::mutex lock;
    ConsoleListenPoint point = DefaultConsoleListenPoint();
    std::weak_ptr<ConsoleServerRun> run;
    const TcpSocket* listener = nullptr;  // while GetRPC waits on it
};

ListenState& Listening() {
    static ListenState* state = new ListenState;  // never destroyed: abandoned threads may outlive exit
    return *state;
}

std::atomic<std::uint16_t> g_bound_port{0};

int ReadMaxCalls() {
    const std::int32_t value =
        platform::profile::Profile(EngineSettingsPath()).GetInt("VTLDATA", "MaxCalls", kDefaultMaxCalls);
    return value > 0 ? value : 0;
}

// Every slot busy: "Error:6" on the new socket (its Sequence starts at 0: no frame was read),
// then the socket goes. The count stays as it is.
void AnswerBusy(TcpSocket socket) {
    ConsoleConnection connection;
    connection.socket = std::move(socket);
    SendErrorReply(connection, console::kServerBusy);
    connection.socket.Shutdown(platform::net::ShutdownHow::kBoth);
    SetSocketStatus(connection.socket.Number(), {});
    connection.socket.Close();
}

void CountDown(ConsoleServerRun& run, ConsoleConnection* connection) {
    std::erase(run.live, connection);
    if (--run.count == 0) run.idle.Set();
}

// The connections `address` holds; the loopback network (the monitor machine's own programs)
// is not counted.
int HeldBy(const ConsoleServerRun& run, std::uint32_t address) {
    if (platform::net::IsLoopbackAddress(address)) return 0;
    return static_cast<int>(std::count_if(run.live.begin(), run.live.end(),
                                          [address](const ConsoleConnection* held) {
                                              return held->peer == address;
                                          }));
}

// A connection within MaxCalls, and within kAddressSlots of its address, gets its dispatch
// thread, in the first empty slot.
void Admit(const std::shared_ptr<ConsoleServerRun>& run, TcpSocket socket) {
    auto connection = std::make_unique<ConsoleConnection>();
    connection->socket = std::move(socket);
    connection->socket.PeerAddress(&connection->peer);
    ConsoleConnection* const raw = connection.get();
    bool busy = false;
    bool address_full = false;
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        busy = run->count >= run->max_calls;
        address_full = !busy && HeldBy(*run, raw->peer) >= kAddressSlots;
        if (!busy && !address_full) {
            ++run->count;
            run->idle.Reset();
            run->live.push_back(raw);
        }
    }
    if (address_full) {
        LogConsoleLimit(ConsoleLimit::kAddressSlots, raw->peer, kAddressSlots);
        return AnswerBusy(std::move(connection->socket));
    }
    if (busy) return AnswerBusy(std::move(connection->socket));

    // The thread owns the record once it runs; until then (and when it cannot start) this does.
    rt::Thread thread = StartEngineThread(
        [run, raw] { DispatchRPC(run, std::unique_ptr<ConsoleConnection>(raw)); },
        rt::StartMode::kSuspended);
    if (!thread.Valid()) {
        const int error = errno;
        {
            std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
            CountDown(*run, raw);
        }
        LogSystemError(kUnit, __LINE__, error);
        connection->socket.Shutdown(platform::net::ShutdownHow::kBoth);
        connection->socket.Close();
        return;
    }
    connection.release();

    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    std::size_t free = 0;
    while (free < run->slots.size() && run->slots[free].Valid()) ++free;
    if (free == run->slots.size() && free < static_cast<std::size_t>(run->max_calls)) {
        run->slots.emplace_back();
    }
    if (free < run->slots.size()) {
        raw->slot = static_cast<int>(free);
        run->slots[free] = std::move(thread);
        run->slots[free].Resume();
        return;
    }
    // No slot is free (a thread that has counted itself out but not yet left its slot): the
    // thread runs without one, its handle released once it is running.
    thread.Resume();
    thread.Detach();
}

// Wakes every dispatch thread that waits on its peer, waits for them all, and gives up those
// that do not end.
void StopDispatchThreads(ConsoleServerRun& run) {
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        for (ConsoleConnection* connection : run.live) {
            connection->socket.Shutdown(platform::net::ShutdownHow::kBoth);
        }
    }
    rt::Wait(run.idle, kStopWaitMs);
    std::vector<rt::Thread> left;
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        for (rt::Thread& slot : run.slots) {
            if (slot.Valid()) left.push_back(std::move(slot));
        }
    }
    for (rt::Thread& thread : left) {
        if (!thread.Join(0)) AbandonEngineThread(thread);
    }
}

// Makes the listening socket; 0, or 1 with the failure reported.
int OpenListener(TcpSocket* listener, const ConsoleListenPoint& point) {
    if (TcpSocket::Open(listener) != 0) {
        ReportError(kMsgUnableToOpenSocket, NotifySocketError);
        return 1;
    }
    // A restarted engine binds its port again while connections of the last run linger closed.
    listener->SetReuseAddress();
    if (const int error = listener->Bind(point.address, point.port); error != 0) {
        // One line that names the port: consoles cannot reach this engine, and whoever reads the
        // log must see why at once.
        const std::string port = std::to_string(point.port);
        WriteLog(error == platform::net::kWsaEaddrinuse
                     ? "console port " + port + " in use"
                     : "console port " + port + " cannot be bound (error " + std::to_string(error) + ")");
        return 1;
    }
    if (const int error = listener->SetKeepAlive(true); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
    }
    if (const int error = listener->Listen(platform::net::LargestBacklog()); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
        return 1;
    }
    return 0;
}

}  // namespace

rt::CriticalSection& ConsoleServerLock() {
    static rt::CriticalSection* lock = new rt::CriticalSection;  // never destroyed, as above
    return *lock;
}

int ConsoleConnectionCount() {
    std::shared_ptr<ConsoleServerRun> run;
    {
        std::lock_guard<std::mutex> hold(Listening().lock);
        run = Listening().run.lock();
    }
    if (!run) return 0;
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    return run->count;
}

void WakeConsoleListener() {
    std::lock_guard<std::mutex> hold(Listening().lock);
    if (Listening().listener != nullptr) Listening().listener->Shutdown(platform::net::ShutdownHow::kBoth);
}

ConsoleListenPoint DefaultConsoleListenPoint() {
    return ConsoleListenPoint{platform::net::AnyAddress(), console::kConsolePort};
}

void SetConsoleListenPoint(const ConsoleListenPoint& point) {
    std::lock_guard<std::mutex> hold(Listening().lock);
    Listening().point = point;
}

std::uint16_t ConsoleListenPort() { return g_bound_port; }

int GetRPC() {
    auto run = std::make_shared<ConsoleServerRun>(ReadMaxCalls());
    StartSocketStatus();
    StartConsoleSession();
    StartConsoleLimits();
    ConsoleListenPoint point;
    {
        std::lock_guard<std::mutex> hold(Listening().lock);
        point = Listening().point;
        Listening().run = run;
    }

    TcpSocket listener;
    if (OpenListener(&listener, point) != 0) return 1;
    // After the bind: an engine whose port is taken serves no login, and its log holds the one line
    // that says why.
    StartConsoleLogins();
    const int number = listener.Number();
    SetSocketStatus(number, "listen");
    std::uint16_t port = 0;
    listener.LocalPort(&port);
    g_bound_port = port;
    {
        std::lock_guard<std::mutex> hold(Listening().lock);
        Listening().listener = &listener;
    }
    // The engine may have begun to stop before the listener was registered.
    if (StopEvent().IsSet()) listener.Shutdown(platform::net::ShutdownHow::kBoth);

    for (;;) {
        SetSocketStatus(number, "select");
        bool pending = false;
        const int waited = listener.WaitReadable(kSelectWaitMs, &pending);
        if (StopEvent().IsSet()) break;
        if (waited != 0) {
            LogSystemError(kUnit, __LINE__, waited);
            continue;
        }
        if (!pending) continue;
        SetSocketStatus(number, "accept");
        TcpSocket accepted;
        if (const int error = listener.Accept(&accepted); error != 0) {
            LogSystemError(kUnit, __LINE__, error);
            continue;
        }
        Admit(run, std::move(accepted));
    }

    {
        std::lock_guard<std::mutex> hold(Listening().lock);
        Listening().listener = nullptr;
    }
    g_bound_port = 0;
    StopDispatchThreads(*run);
    SetSocketStatus(number, {});
    listener.Close();
    return 0;
}

}  // namespace engine
