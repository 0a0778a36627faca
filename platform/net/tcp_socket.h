#pragma once
// TCP over IPv4 for the system's own protocols (the console protocol's server, the mailer, the
// ratings update): listen, accept, connect, send whole buffers, receive with a time-out, shut a
// connection down from another thread, and the peer's address. Blocking sockets; every wait has
// its own time-out. A socket put into non-blocking mode serves an event loop instead (the ui
// layer's GUI-thread sockets): a connect that goes on in the background, single sends and
// receives that answer 10035 (would block) rather than wait, and the count of bytes waiting.
//
// Results are 0 or a Windows Sockets error number (winsock_errors.h), which is what the callers
// put on the wire and into log texts. Addresses are in network byte order, as they stand in a
// packet; ports in host order.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::net {

// A wait without a time limit (the value of the runtime's kInfinite).
inline constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFF;

// The system's largest listen backlog.
int LargestBacklog();

// 0.0.0.0 and 127.0.0.1 in network byte order; whether an address lies in 127.0.0.0/8.
std::uint32_t AnyAddress();
std::uint32_t LoopbackAddress();
bool IsLoopbackAddress(std::uint32_t address);

enum class ShutdownHow { kReceive, kSend, kBoth };

class TcpSocket {
public:
    // No socket.
    TcpSocket() = default;
    ~TcpSocket() { Close(); }
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A new socket in *out (which is closed first).
    static int Open(TcpSocket* out);

    bool Valid() const { return fd_ >= 0; }
    // The socket's number, which names it in logs and status texts; -1 when none.
    int Number() const { return fd_; }

    // A listener may bind its port again while connections of an earlier one linger closed.
    int SetReuseAddress();
    int SetKeepAlive(bool on);
    int Bind(std::uint32_t address, std::uint16_t port);
    int Listen(int backlog);
    // The port the socket is bound to, in *port.
    int LocalPort(std::uint16_t* port) const;

    // Waits up to timeout_ms for a pending connection (a listener) or for data or the peer's
    // close (a connection): 0 with *ready telling which; or an error.
    int WaitReadable(std::uint32_t timeout_ms, bool* ready) const;
    // The next pending connection in *out; blocks while there is none.
    int Accept(TcpSocket* out) const;
    // Connects within timeout_ms (kNoTimeLimit: as long as the system tries); a refused
    // connection gives 10061, one not made in time 10060.
    int Connect(std::uint32_t address, std::uint16_t port, std::uint32_t timeout_ms);

    // Sends every byte, continuing after partial sends; *sent (when given) holds how many went
    // out, also on failure.
    int Send(std::span<const std::uint8_t> bytes, std::size_t* sent = nullptr) const;
    // Waits up to timeout_ms for data: 0 with the count in *received, 0 when the peer has shut
    // down its sending side (or this side its receiving side); 10060 when the time ran out.
    int Receive(std::span<std::uint8_t> buffer, std::uint32_t timeout_ms,
                std::size_t* received) const;

    // Safe while another thread sends or receives on the socket: that thread's waits end (a
    // receive reads the end of the stream). Never close a socket another thread is using.
    int Shutdown(ShutdownHow how) const;

    int PeerAddress(std::uint32_t* address, std::uint16_t* port = nullptr) const;

    // Non-blocking use.
    int SetNonBlocking(bool on);
    // Starts a connection on a non-blocking socket: 0 when it is made at once, 10035 when it goes
    // on in the background (the socket turns writable when it ends; ConnectResult tells how), or
    // an error.
    int StartConnect(std::uint32_t address, std::uint16_t port);
    // How a connection started with StartConnect ended: 0, or the error (10061 refused, 10060
    // not made in time).
    int ConnectResult() const;
    // One send: *sent holds how many bytes went out (perhaps fewer than given); 10035 when none
    // could go out now.
    int SendSome(std::span<const std::uint8_t> bytes, std::size_t* sent) const;
    // One receive: *received holds the count, 0 when the peer has shut down its sending side;
    // 10035 when nothing is waiting.
    int ReceiveSome(std::span<std::uint8_t> buffer, std::size_t* received) const;
    // The bytes that a receive would return at once.
    int BytesWaiting(std::uint32_t* count) const;

    void Close();

private:
    explicit TcpSocket(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace platform::net
