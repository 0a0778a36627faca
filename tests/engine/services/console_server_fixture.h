#pragma once
// The console protocol server on a loopback port of its own, with a test client that writes
// frames as the header table lays them out and reads whatever the server sends until it shuts
// down its sending side. Handlers are put into ConsoleRequestSeam() by each test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "platform/net/tcp_socket.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text's bytes, with its NUL when asked.
inline Bytes Text(std::string_view text, bool with_nul = true) {
    Bytes bytes(text.begin(), text.end());
    if (with_nul) bytes.push_back(0);
    return bytes;
}

// "Orbisal" NUL "VR" 4 0, then Sequence, Kind and Length big-endian: the table, byte by byte.
inline Bytes FrameBytes(std::uint16_t sequence, std::uint16_t kind, const Bytes& data,
                        std::size_t length) {
    Bytes frame = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0,
                   static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence),
                   static_cast<std::uint8_t>(kind >> 8), static_cast<std::uint8_t>(kind),
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    return frame + data;
}

inline Bytes Reply(std::uint16_t sequence, const Bytes& data) {
    return FrameBytes(sequence, 9, data, data.size());
}

inline Bytes Request(std::uint16_t sequence, std::uint16_t code, const Bytes& data = {}) {
    const Bytes body = Bytes{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)} + data;
    return FrameBytes(sequence, 8, body, body.size());
}

// A u32, little-endian and big-endian.
inline Bytes U32Le(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline Bytes U32Be(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The error reply after a request of Sequence s: "Error:%X" and its NUL, then the empty frame.
inline Bytes ErrorReply(std::uint16_t first_sequence, std::string_view number) {
    return Reply(first_sequence, Text("Error:" + std::string(number))) +
           Reply(static_cast<std::uint16_t>(first_sequence + 1), {});
}

// Polls `done` until it holds or `limit_ms` passed; whether it held.
inline bool WaitFor(const std::function<bool()>& done, int limit_ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(1000);
    }
    return true;
}

class Client {
public:
    static constexpr std::uint32_t kWaitMs = 20000;

    explicit Client(std::uint16_t port) {
        EXPECT_EQ(platform::net::TcpSocket::Open(&socket), 0);
        connect_error = socket.Connect(platform::net::LoopbackAddress(), port, kWaitMs);
        EXPECT_EQ(connect_error, 0);
    }

    // A client bound to `from`, an address of this machine or of the test's own network
    // namespace, that connects to `to` (network byte order both).
    Client(std::uint16_t port, std::uint32_t from, std::uint32_t to) {
        EXPECT_EQ(platform::net::TcpSocket::Open(&socket), 0);
        EXPECT_EQ(socket.Bind(from, 0), 0);
        connect_error = socket.Connect(to, port, kWaitMs);
        EXPECT_EQ(connect_error, 0);
    }

    void Send(const Bytes& bytes) { EXPECT_EQ(socket.Send(bytes), 0); }
    // A send that may meet a connection the server has already closed (a busy answer).
    bool TrySend(const Bytes& bytes) { return socket.Send(bytes) == 0; }

    // Everything until the server shuts down its sending side (or resets the connection).
    Bytes ReadToEnd() {
        Bytes all;
        std::uint8_t chunk[4096];
        for (;;) {
            std::size_t n = 0;
            const int error = socket.Receive(chunk, kWaitMs, &n);
            if (error != 0 || n == 0) {
                last_error = error;
                return all;
            }
            all.insert(all.end(), chunk, chunk + n);
        }
    }

    // Exactly `count` bytes, or fewer when the stream ends first.
    Bytes Read(std::size_t count) {
        Bytes got;
        std::uint8_t chunk[4096];
        while (got.size() < count) {
            std::size_t n = 0;
            if (socket.Receive(std::span(chunk, std::min(sizeof chunk, count - got.size())), kWaitMs,
                               &n) != 0 ||
                n == 0) {
                break;
            }
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }

    // How the console ends an exchange: "DONE" without a header, then its own shutdown.
    void SendDone() {
        Send(Text("DONE", false));
        socket.Shutdown(platform::net::ShutdownHow::kSend);
    }

    platform::net::TcpSocket socket;
    int connect_error = 0;
    int last_error = 0;
};

// A gate handlers wait at until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// GetRPC on a thread of its own, listening on a loopback port that the system picks.
class ServerThread {
public:
    ~ServerThread() { Stop(); }

    // Starts the listener and waits until it listens; false when it ended instead.
    bool Start() {
        ended_ = false;
        listener_ = std::thread([this] {
            result_ = engine::GetRPC();
            ended_ = true;
        });
        EXPECT_TRUE(WaitFor([this] { return engine::ConsoleListenPort() != 0 || ended_; }));
        port_ = engine::ConsoleListenPort();
        return port_ != 0;
    }

    // Sets the stop event and waits for GetRPC; its result.
    int Stop() {
        if (!listener_.joinable()) return result_;
        engine::StopEvent().Set();
        listener_.join();
        engine::StopEvent().Reset();
        return result_;
    }

    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    std::thread listener_;
    std::atomic<bool> ended_{false};
    std::atomic<int> result_{-1};
};

// How a test sets the server up and restores it: the settings file, the engine log, the loopback
// listen point; afterwards the default request calls, listen point and settings.
inline void SetUpConsoleServer(const test_support::ScopedMachineRoot& root) {
    engine::Settings().SettingsFile = root.SettingsFile();
    engine::SetEngineLogPath(root.ProgramDir() + "/vtldata.log");
    engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), 0});
    engine::StopEvent().Reset();
}

inline void TearDownConsoleServer() {
    engine::ConsoleRequestSeam() = engine::DefaultConsoleRequestCalls();
    engine::SetConsoleListenPoint(engine::DefaultConsoleListenPoint());
    engine::SetEngineLogPath("");
    engine::ResetSettings();
}

class ConsoleServerTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { SetUpConsoleServer(machine_root_); }

    void TearDown() override {
        StopServer();
        TearDownConsoleServer();
    }

    bool StartServer() {
        const bool started = server_.Start();
        port_ = server_.port();
        return started;
    }

    int StopServer() { return server_.Stop(); }

    void SetMaxCalls(int max_calls) {
        machine_root_.WriteSettings("[VTLDATA]\r\nMaxCalls=" + std::to_string(max_calls) + "\r\n");
    }

    std::string Log() const { return test_support::ReadFile(machine_root_.ProgramDir() + "/vtldata.log"); }

    std::uint16_t port_ = 0;
    ServerThread server_;
};

}  // namespace engine_test
