// The change lock and the write session.

#include "engine/services/console_session.h"

#include <array>
#include <mutex>

#include "engine/services/console_connection.h"
#include "engine/services/console_server.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"

namespace engine {
namespace {

namespace rt = platform::runtime;

// Guarded by ConsoleServerLock().
struct SessionState {
    const ConsoleConnection* change_owner = nullptr;
    std::optional<std::uint32_t> session_address;
};

SessionState& State() {
    static SessionState* state = new SessionState;  // never destroyed, as the lock
    return *state;
}

void EndSession() {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    State().session_address.reset();
}

// u32 1, little-endian, then the empty frame.
bool SendOne(ConsoleConnection& connection) {
    constexpr std::array<std::uint8_t, 4> kOne = {1, 0, 0, 0};
    return SendFrame(connection, kOne, true);
}

}  // namespace

void StartConsoleSession() {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    State() = SessionState{};
}

int ClaimConsoleChange(ConsoleConnection& connection, std::uint16_t) {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    SessionState& state = State();
    if (state.change_owner != nullptr) return console::kSettingsInUse;
    state.change_owner = &connection;
    std::uint32_t address = 0;
    if (const int error = connection.socket.PeerAddress(&address); error != 0) return error;
    if (state.session_address != address) return console::kNoWriteSession;
    return 0;
}

void ReleaseConsoleChange(ConsoleConnection& connection) {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    if (State().change_owner == &connection) State().change_owner = nullptr;
}

int ServeOpenSession(ConsoleConnection& connection, std::span<std::uint8_t>) {
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        SessionState& state = State();
        if (state.session_address || state.change_owner != nullptr) return console::kSettingsInUse;
        std::uint32_t address = 0;
        if (const int error = connection.socket.PeerAddress(&address); error != 0) return error;
        state.session_address = address;
    }
    if (!SendOne(connection)) {
        EndSession();
        return kCloseWithoutReply;
    }
    std::array<std::uint8_t, console::kMaxFrameSize> buffer;
    std::span<std::uint8_t> data;
    // The console holds its session open while its user edits, as long as that takes.
    const int result = ReadContinuationFrame(
        connection, buffer, console::RequestCode(console::ConsoleRequest::CloseSession), &data,
        false, FrameWait::kNoLimit);
    EndSession();
    if (result != 0) return result;
    return SendOne(connection) ? 0 : kCloseWithoutReply;
}

int ServeCloseSession(ConsoleConnection&, std::span<std::uint8_t>) {
    return console::kRequestMalformed;
}

std::optional<std::uint32_t> ConsoleSessionAddress() {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    return State().session_address;
}

}  // namespace engine
