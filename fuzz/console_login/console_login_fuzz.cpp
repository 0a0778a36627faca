// Fuzzes what keeps strangers out of the console protocol server: Login, OpenSession,
// CloseSession and the access check before every request, run by the engine's own listener
// against the engine's database object (VTLDBASE.VR holding the digest of "secret") and the
// group password file (the read-only password "viewer", group 7fff0002's "gpass"). Handlers other
// than those answer one frame of their own, "served:" and the request's code, so that a reply
// tells whether the request got past the checks.
//
// Peers: 127.0.0.1, and where the target could make a network namespace of its own, 10.79.0.1
// and 10.79.0.2 (otherwise those are loopback too). The clock is a fake one, moved by the input,
// for the logins' idle limit ([VTLDATA] ConsoleLoginIdle=60).
//
// Input: steps, each an op byte and its operands:
//   op % 4 == 0  one exchange: u8 peer, u16 n (little-endian), n bytes; the peer sends them,
//                ends its sending, reads the reply to its end and sends "DONE"
//   op % 4 == 1  a session opened: u8 peer, u8 n, n bytes of OpenSession data; the connection
//                stays open once the first reply is in (at most two such)
//   op % 4 == 2  a held connection ends: u8 index, u16 n, n bytes; sent, then as an exchange
//   op % 4 == 3  the clock moves on by u8 x 10 seconds
// What must hold whatever comes: every reply is made of whole frames of the protocol; a peer on
// another machine that never logged in is served nothing but Login; a change is served on
// another machine only to a peer whose last login was the database password's, and only while a
// session that peer's address opened is held; a session opens only while no other is held.

#include <arpa/inet.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_login.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "engine/services/console_session.h"
#include "engine/storage/engine_database.h"
#include "fuzz/support/scratch_folder.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"
#include "include/password/password_digest.h"
#include "platform/net/tcp_socket.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/run_command.h"

namespace {

namespace net = platform::net;
namespace rt = platform::runtime;
using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr std::uint32_t kWaitMs = 20000;
constexpr std::uint32_t kAdministrator = 0xFFFFFFFF;

struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool Has(std::size_t n) const { return static_cast<std::size_t>(end - at) >= n; }
    std::uint8_t U8() { return Has(1) ? *at++ : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
    std::span<const std::uint8_t> Take(std::size_t n) {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(end - at));
        std::span<const std::uint8_t> out(at, n);
        at += n;
        return out;
    }
};

Bytes U32Le(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A request frame as the header table lays it out.
Bytes Request(std::uint16_t code, std::span<const std::uint8_t> data) {
    const std::size_t length = 2 + data.size();
    Bytes frame = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0, 0, 1, 0, 8,
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                   static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

// The reply's frames' data, or none when the bytes are not whole frames of the protocol.
std::optional<std::vector<Bytes>> Frames(const Bytes& reply) {
    std::vector<Bytes> frames;
    std::size_t at = 0;
    while (at < reply.size()) {
        if (reply.size() - at < console::kMsgHeaderSize) return std::nullopt;
        console::MsgHeader header;
        if (!console::DecodeMsgHeader(std::span(reply).subspan(at, console::kMsgHeaderSize), &header)) {
            return std::nullopt;
        }
        if (header.Kind != console::kReplyKind) return std::nullopt;
        if (header.Length > console::kMaxFrameSize - console::kMsgHeaderSize) return std::nullopt;
        at += console::kMsgHeaderSize;
        if (reply.size() - at < header.Length) return std::nullopt;
        frames.emplace_back(reply.begin() + static_cast<std::ptrdiff_t>(at),
                            reply.begin() + static_cast<std::ptrdiff_t>(at + header.Length));
        at += header.Length;
    }
    return frames;
}

bool StartsWith(const Bytes& data, std::string_view text) {
    return data.size() >= text.size() && std::equal(text.begin(), text.end(), data.begin());
}

// The code a "served:" frame names, if the reply holds one.
std::optional<std::uint16_t> Served(const std::vector<Bytes>& frames) {
    for (const Bytes& data : frames) {
        if (StartsWith(data, "served:")) return static_cast<std::uint16_t>(std::atoi(
                                            std::string(data.begin() + 7, data.end()).c_str()));
    }
    return std::nullopt;
}

// The first frame's u32 (little-endian) when it is exactly four bytes: a login's group, a
// session's 1.
std::optional<std::uint32_t> Word(const std::vector<Bytes>& frames) {
    if (frames.empty() || frames.front().size() != 4) return std::nullopt;
    const Bytes& d = frames.front();
    return d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
}

struct World {
    std::string program_dir;
    std::shared_ptr<rt::FakeClock> clock = std::make_shared<rt::FakeClock>();
    std::unique_ptr<rt::ScopedClock> scoped_clock;
    std::thread listener;
    std::uint16_t port = 0;
    std::array<std::uint32_t, 3> peers{};  // network byte order
    bool other_machines = false;

    World() {
        // A machine root of the target's own, whose registry holds nothing: the password
        // digest starts from its built-in value.
        const std::string root = fuzz_support::ScratchFolder("vtl-fuzz-login.");
        ::setenv("VANTREL_ROOT", root.c_str(), 1);
        program_dir = root + "/program";
        std::filesystem::create_directories(program_dir);
        std::ofstream(program_dir + "/vtldata.ini")
            << "[VTLDATA]\r\nConsoleLoginIdle=60\r\n[UserGroups]\r\n7fff0002=\r\n"
               "[UserGroup7fff0002]\r\nUsers=3,4,\r\nnUsers=2\r\n";
        std::ofstream vrt(program_dir + "/vtldbase.vrt", std::ios::binary);
        for (const auto& [group, text] : {std::pair<std::uint32_t, const char*>{0, "viewer"}, {0x7FFF0002, "gpass"}}) {
            const password::Digest d = password::PasswordDigest(text);
            for (std::uint32_t v : {group, d.low, d.high}) {
                const Bytes b = U32Le(v);
                vrt.write(reinterpret_cast<const char*>(b.data()), 4);
            }
        }
        vrt.close();
        engine::Settings().SettingsFile = program_dir + "/vtldata.ini";
        engine::EngineDatabase& db = engine::TheEngineDatabase();
        db.SetTimeInterval(900);
        Check(db.OpenStatsFile(program_dir + "/VTLDBASE.VR", "secret", false) == engine::StatsFileOpen::kOpen);

        SetHandlers();
        scoped_clock = std::make_unique<rt::ScopedClock>(clock);
        engine::StopEvent().Reset();
        // The inputs' peers run on this thread, the listener and its dispatch threads on threads
        // it starts: all of them in its namespace.
        other_machines = EnterNamespace();
        engine::SetConsoleListenPoint({other_machines ? net::AnyAddress() : net::LoopbackAddress(), 0});
        listener = std::thread([] { engine::GetRPC(); });
        while (engine::ConsoleListenPort() == 0) std::this_thread::yield();
        port = engine::ConsoleListenPort();
        peers = {htonl(0x7F000001u), htonl(0x0A4F0001u), htonl(0x0A4F0002u)};
        if (!other_machines) peers = {htonl(0x7F000001u), htonl(0x7F000001u), htonl(0x7F000001u)};
    }

    // A namespace with 10.79.0.1 and 10.79.0.2 on one interface (a dummy where the kernel has
    // them, else one end of a veth pair); false without the right.
    static bool EnterNamespace() {
        if (::unshare(CLONE_NEWNET) != 0) return false;
        if (!test_support::RunIp({"link", "set", "lo", "up"})) return false;
        const bool dummy = test_support::RunIp({"link", "add", "vtlpeer0", "type", "dummy"});
        if (!dummy && !test_support::RunIp({"link", "add", "vtlpeer0", "type", "veth", "peer", "name", "vtlpeer1"})) {
            return false;
        }
        return test_support::RunIp({"addr", "add", "10.79.0.1/24", "dev", "vtlpeer0"}) &&
               test_support::RunIp({"addr", "add", "10.79.0.2/24", "dev", "vtlpeer0"}) &&
               test_support::RunIp({"link", "set", "vtlpeer0", "up"}) &&
               (dummy || test_support::RunIp({"link", "set", "vtlpeer1", "up"}));
    }

    static void SetHandlers() {
        engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
        const engine::ConsoleRequestCalls defaults = engine::DefaultConsoleRequestCalls();
        for (std::uint16_t code = console::kFirstRequestCode; code <= console::kLastRequestCode; ++code) {
            engine::ConsoleRequestHandler* handler = engine::RequestHandler(calls, code);
            if (handler == nullptr) continue;
            *handler = [code](engine::ConsoleConnection& c, std::span<std::uint8_t>) {
                return engine::SendFrame(c, "served:" + std::to_string(code), true) ? 0 : engine::kCloseWithoutReply;
            };
        }
        calls.Login = defaults.Login;
        calls.OpenSession = defaults.OpenSession;
        calls.CloseSession = defaults.CloseSession;
        const auto served = [](engine::ConsoleConnection& c, std::uint16_t code) {
            return engine::SendFrame(c, "served:" + std::to_string(code), true) ? 0 : engine::kCloseWithoutReply;
        };
        calls.GetNextSchedule = [served](engine::ConsoleConnection& c, console::ScheduleEntry&) { return served(c, 9); };
        calls.SaveSchedule = [served](engine::ConsoleConnection& c, console::ScheduleEntry&) { return served(c, 10); };
        calls.RunReport = [served](engine::ConsoleConnection& c, console::ReportParams&, std::uint32_t) {
            return served(c, 1);
        };
    }
};

World& TheWorld() {
    static World* world = new World;  // the listener runs for the whole process
    return *world;
}

// One connection from a peer, the test's end.
struct Peer {
    net::TcpSocket socket;
    std::uint32_t address = 0;
    bool session = false;  // its OpenSession was answered with 1

    bool Connect(const World& world, std::uint32_t from) {
        address = from;
        Check(net::TcpSocket::Open(&socket) == 0);
        Check(socket.Bind(from, 0) == 0);
        const std::uint32_t to = net::IsLoopbackAddress(from) ? net::LoopbackAddress() : from;
        return socket.Connect(to, world.port, kWaitMs) == 0;
    }
    void Send(std::span<const std::uint8_t> bytes) { socket.Send(bytes); }
    // Everything until the server stops sending.
    Bytes ReadToEnd() {
        Bytes all;
        std::uint8_t chunk[4096];
        for (;;) {
            std::size_t n = 0;
            const int error = socket.Receive(chunk, kWaitMs, &n);
            if (error != 0 || n == 0) return all;
            all.insert(all.end(), chunk, chunk + n);
        }
    }
    // Frames until the empty one that ends a reply, or the end of the stream.
    Bytes ReadReply() {
        Bytes all;
        std::uint8_t chunk[1];
        for (;;) {
            std::size_t n = 0;
            if (socket.Receive(chunk, kWaitMs, &n) != 0 || n == 0) return all;
            all.push_back(chunk[0]);
            const std::optional<std::vector<Bytes>> frames = Frames(all);
            if (frames && !frames->empty() && frames->back().empty()) return all;
        }
    }
    void End() {
        const std::uint8_t done[] = {'D', 'O', 'N', 'E'};
        socket.Send(done);
        socket.Shutdown(net::ShutdownHow::kSend);
    }
};

// What the input's peers have done, as far as it decides what they may be served.
struct Model {
    std::map<std::uint32_t, std::uint32_t> last_login;  // by address: the group of its last login
    std::vector<std::unique_ptr<Peer>> held;
    std::vector<std::thread> waiting;

    bool SessionHeld() const {
        for (const auto& p : held) {
            if (p->session) return true;
        }
        return false;
    }
    bool SessionHeldBy(std::uint32_t address) const {
        for (const auto& p : held) {
            if (p->session && p->address == address) return true;
        }
        return false;
    }
};

std::uint16_t FirstCode(std::span<const std::uint8_t> sent) {
    if (sent.size() < console::kMsgHeaderSize + 2) return 0;
    return static_cast<std::uint16_t>(sent[console::kMsgHeaderSize] << 8 | sent[console::kMsgHeaderSize + 1]);
}

// The checks on one reply to a peer whose first frame carried `code`.
void CheckReply(Model& model, const Peer& peer, std::uint16_t code, const Bytes& reply) {
    const std::optional<std::vector<Bytes>> frames = Frames(reply);
    Check(frames.has_value());
    const bool stranger = !net::IsLoopbackAddress(peer.address);
    const std::optional<std::uint16_t> served = Served(*frames);
    if (served) Check(*served == code);
    const bool session_opened =
        code == console::RequestCode(console::ConsoleRequest::OpenSession) && Word(*frames) == 1u;
    if (session_opened) Check(!model.SessionHeld());
    if (code == console::RequestCode(console::ConsoleRequest::Login)) {
        if (const std::optional<std::uint32_t> group = Word(*frames)) model.last_login[peer.address] = *group;
        return;
    }
    if (!stranger) return;
    const auto login = model.last_login.find(peer.address);
    const bool served_any = served.has_value() || session_opened;
    if (login == model.last_login.end()) Check(!served_any);
    if (served && console::IsChangingRequest(code)) {
        Check(login != model.last_login.end() && login->second == kAdministrator);
        Check(model.SessionHeldBy(peer.address));
    }
}

void Exchange(World& world, Model& model, std::uint32_t from, std::span<const std::uint8_t> bytes) {
    Peer peer;
    if (!peer.Connect(world, from)) return;
    peer.Send(bytes);
    peer.socket.Shutdown(net::ShutdownHow::kSend);
    const Bytes reply = peer.ReadToEnd();
    CheckReply(model, peer, FirstCode(bytes), reply);
}

void OpenSession(World& world, Model& model, std::uint32_t from, std::span<const std::uint8_t> data) {
    if (model.held.size() >= 2) return;
    auto peer = std::make_unique<Peer>();
    if (!peer->Connect(world, from)) return;
    peer->Send(Request(console::RequestCode(console::ConsoleRequest::OpenSession), data));
    const Bytes reply = peer->ReadReply();
    const std::optional<std::vector<Bytes>> frames = Frames(reply);
    Check(frames.has_value());
    peer->session = Word(*frames) == 1u && frames->size() == 2;
    CheckReply(model, *peer, console::RequestCode(console::ConsoleRequest::OpenSession), reply);
    model.held.push_back(std::move(peer));
}

void EndHeld(Model& model, std::size_t index, std::span<const std::uint8_t> bytes) {
    if (model.held.empty()) return;
    index %= model.held.size();
    std::unique_ptr<Peer> peer = std::move(model.held[index]);
    model.held.erase(model.held.begin() + static_cast<std::ptrdiff_t>(index));
    peer->Send(bytes);
    peer->socket.Shutdown(net::ShutdownHow::kSend);
    Check(Frames(peer->ReadToEnd()).has_value());
}

}  // namespace

// The program directory as the current directory while an input runs (the engine finds the
// group password file there); the fuzzer's own again after it, as it reads its seeds by the
// names it was given.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const InFolder in_folder(world.program_dir);
    // Each input meets a server that knows no login and no session.
    engine::StartConsoleSession();
    engine::StartConsoleLogins();
    Model model;
    Reader in{data, data + size};
    for (int steps = 0; steps < 24 && in.Has(1); ++steps) {
        const std::uint8_t op = in.U8();
        switch (op % 4) {
            case 0: {
                const std::uint32_t from = world.peers[in.U8() % 3];
                Exchange(world, model, from, in.Take(in.U16()));
                break;
            }
            case 1: {
                const std::uint32_t from = world.peers[in.U8() % 3];
                OpenSession(world, model, from, in.Take(in.U8()));
                break;
            }
            case 2: {
                const std::size_t index = in.U8();
                EndHeld(model, index, in.Take(in.U16()));
                break;
            }
            case 3:
                world.clock->Advance(static_cast<std::int64_t>(in.U8()) * 10 * rt::kTicksPerSecond);
                break;
        }
    }
    while (!model.held.empty()) EndHeld(model, 0, {});
    // Every dispatch thread has closed its connection before the next input.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine::ConsoleConnectionCount() != 0) {
        Check(std::chrono::steady_clock::now() < deadline);
        std::this_thread::yield();
    }
    return 0;
}
