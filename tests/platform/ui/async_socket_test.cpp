// GUI-thread sockets over loopback under the headless host: data both ways, a refused port, an
// unknown name (through the test's resolver: no query leaves the machine), the peer's close, the
// events inside a nested loop and as window messages, and a server that accepts late.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <thread>

#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"
#include "platform/ui/async_socket.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

struct Event {
    long event;
    int error;
    bool on_gui_thread;
};

// Runs the loop until `done` holds, for at most 20 seconds of real time.
bool LoopUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    return RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; }) && done();
}

class AsyncSocketTest : public test_support::HeadlessUiTest {
protected:
    void SetUp() override {
        ASSERT_EQ(net::TcpSocket::Open(&listener_), 0);
        ASSERT_EQ(listener_.Bind(net::LoopbackAddress(), 0), 0);
        ASSERT_EQ(listener_.Listen(8), 0);
        ASSERT_EQ(listener_.LocalPort(&port_), 0);
    }

    // The handler that writes the events down and reads what arrives.
    void Watch(AsyncSocket& socket) {
        const std::thread::id gui = std::this_thread::get_id();
        socket.SetEventHandler(
            [this, &socket, gui](long event, int error) {
                events_.push_back(Event{event, error, std::this_thread::get_id() == gui});
                if (event == FD_READ) {
                    std::uint8_t buffer[256];
                    std::size_t n = 0;
                    if (socket.Receive(buffer, &n) == 0) received_.append(reinterpret_cast<char*>(buffer), n);
                }
            },
            FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
    }

    bool Saw(long event) const {
        for (const Event& e : events_) {
            if (e.event == event) return true;
        }
        return false;
    }

    net::TcpSocket listener_;
    std::uint16_t port_ = 0;
    std::vector<Event> events_;
    std::string received_;
};

TEST_F(AsyncSocketTest, DataGoesBothWaysAndThePeersCloseArrives) {
    std::thread server([&] {
        net::TcpSocket peer;
        ASSERT_EQ(listener_.Accept(&peer), 0);
        std::uint8_t buffer[16];
        std::size_t n = 0;
        std::string got;
        while (got.size() < 5 && peer.Receive(buffer, 10000, &n) == 0 && n > 0) got.append(reinterpret_cast<char*>(buffer), n);
        EXPECT_EQ(got, "hello");
        const std::uint8_t reply[] = {'w', 'o', 'r', 'l', 'd'};
        EXPECT_EQ(peer.Send(reply), 0);
        peer.Shutdown(net::ShutdownHow::kSend);
        // Waits for the client's close before closing.
        while (peer.Receive(buffer, 10000, &n) == 0 && n > 0) {
        }
    });

    AsyncSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    Watch(socket);
    const int started = socket.Connect("127.0.0.1", port_);
    ASSERT_TRUE(started == 0 || started == net::kWsaEwouldblock) << started;
    std::size_t sent = 0;
    ASSERT_TRUE(LoopUntil([&] { return Saw(FD_WRITE); }));
    const std::uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(socket.Send(hello, &sent), 0);
    EXPECT_EQ(sent, 5u);
    ASSERT_TRUE(LoopUntil([&] { return Saw(FD_CLOSE); }));
    EXPECT_EQ(received_, "world");
    socket.Close();
    server.join();

    if (started != 0) {
        ASSERT_FALSE(events_.empty());
        EXPECT_EQ(events_.front().event, FD_CONNECT);
        EXPECT_EQ(events_.front().error, 0);
    }
    EXPECT_EQ(events_.back().event, FD_CLOSE);
    EXPECT_EQ(events_.back().error, 0);
    int closes = 0;
    for (const Event& e : events_) {
        EXPECT_TRUE(e.on_gui_thread);
        closes += e.event == FD_CLOSE;
    }
    EXPECT_EQ(closes, 1);
}

TEST_F(AsyncSocketTest, ARefusedPortAndAnUnknownName) {
    listener_.Close();
    AsyncSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    Watch(socket);
    const int started = socket.Connect(net::LoopbackAddress(), port_);
    if (started == net::kWsaEwouldblock) {
        ASSERT_TRUE(LoopUntil([&] { return Saw(FD_CONNECT); }));
        EXPECT_EQ(events_.front().error, net::kWsaEconnrefused);
        EXPECT_FALSE(Saw(FD_WRITE));
    } else {
        EXPECT_EQ(started, net::kWsaEconnrefused);
    }
    std::size_t sent = 0;
    const std::uint8_t byte[] = {1};
    EXPECT_EQ(socket.Send(byte, &sent), net::kWsaEnotconn);

    std::vector<std::string> asked;
    net::ScopedHostResolver resolver([&](std::string_view name, std::uint32_t*) {
        asked.emplace_back(name);
        return net::kWsaHostNotFound;
    });
    AsyncSocket named;
    ASSERT_EQ(named.Create(), 0);
    EXPECT_EQ(named.Connect("no-such-console-server", 16233), net::kWsaHostNotFound);
    EXPECT_EQ(asked, (std::vector<std::string>{"no-such-console-server"}));
}

TEST_F(AsyncSocketTest, EventsReachAWindowInsideANestedLoop) {
    HWND hwnd = CreateRecorder(10, 10);
    constexpr UINT kSocketMessage = WM_USER + 201;
    std::thread server([&] {
        net::TcpSocket peer;
        ASSERT_EQ(listener_.Accept(&peer), 0);
        const std::uint8_t data[] = {'x', 'y'};
        EXPECT_EQ(peer.Send(data), 0);
        peer.Close();
    });
    AsyncSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    ASSERT_EQ(socket.AsyncSelect(hwnd, kSocketMessage, FD_CONNECT | FD_READ | FD_CLOSE), 0);
    const int started = socket.Connect(net::LoopbackAddress(), port_);
    ASSERT_TRUE(started == 0 || started == net::kWsaEwouldblock);

    auto socket_messages = [&] {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : test_support::MessagesOf(hwnd)) {
            if (m.message != kSocketMessage) continue;
            EXPECT_EQ(m.wparam, static_cast<WPARAM>(socket.Number()));
            out.emplace_back(LOWORD(static_cast<std::uintptr_t>(m.lparam)), HIWORD(static_cast<std::uintptr_t>(m.lparam)));
        }
        return out;
    };
    bool nested_done = false;
    std::string got;
    PostToGuiThread([&] {
        // A modal wait, as a request dialog's: the socket's events flow inside it.
        nested_done = LoopUntil([&] {
            const auto seen = socket_messages();
            for (const auto& [event, error] : seen) {
                if (event == FD_READ && got.empty()) {
                    std::uint8_t buffer[8];
                    std::size_t n = 0;
                    socket.Receive(buffer, &n);
                    got.assign(reinterpret_cast<char*>(buffer), n);
                }
            }
            return !seen.empty() && seen.back().first == FD_CLOSE;
        });
    });
    ASSERT_TRUE(LoopUntil([&] { return nested_done; }));
    server.join();
    EXPECT_EQ(got, "xy");
    const auto seen = socket_messages();
    if (started != 0) {
        EXPECT_EQ(seen.front(), (std::pair<int, int>{FD_CONNECT, 0}));
    }
    EXPECT_EQ(seen.back(), (std::pair<int, int>{FD_CLOSE, 0}));
}

TEST_F(AsyncSocketTest, AServerThatAcceptsLateDelaysTheConnectNeverTheLoop) {
    // A listener whose queue is full drops new connection requests until it accepts one: the
    // client's connect stays pending meanwhile.
    net::TcpSocket full;
    ASSERT_EQ(net::TcpSocket::Open(&full), 0);
    ASSERT_EQ(full.Bind(net::LoopbackAddress(), 0), 0);
    ASSERT_EQ(full.Listen(0), 0);
    std::uint16_t port = 0;
    ASSERT_EQ(full.LocalPort(&port), 0);
    net::TcpSocket filler;
    ASSERT_EQ(net::TcpSocket::Open(&filler), 0);
    ASSERT_EQ(filler.Connect(net::LoopbackAddress(), port, 10000), 0);

    AsyncSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    Watch(socket);
    ASSERT_EQ(socket.Connect(net::LoopbackAddress(), port), net::kWsaEwouldblock);

    // The loop goes on: posted work and timers are served while the connect waits.
    HWND hwnd = CreateRecorder(10, 10);
    int served = 0;
    for (int i = 0; i < 20; ++i) PostToGuiThread([&] { ++served; });
    SetTimer(hwnd, 1, 10);
    ASSERT_TRUE(LoopUntil([&] { return served == 20; }));
    AdvanceMilliseconds(10);
    const auto numbers = test_support::MessageNumbersOf(hwnd);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), WM_TIMER), numbers.end());
    EXPECT_FALSE(Saw(FD_CONNECT)) << "the server has not taken the connection yet";

    net::TcpSocket taken;
    ASSERT_EQ(full.Accept(&taken), 0);
    ASSERT_TRUE(LoopUntil([&] { return Saw(FD_CONNECT); }));
    EXPECT_EQ(events_.front().event, FD_CONNECT);
    EXPECT_EQ(events_.front().error, 0);
}

}  // namespace
}  // namespace platform::ui
