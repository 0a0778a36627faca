#pragma once
// Console logins and what they let a peer ask. The protocol's Login only answers a group id, so
// the server itself remembers, per peer IPv4 address, the last successful Login: its group and
// when a request was last served under it. A record idle longer than [VTLDATA]
// `ConsoleLoginIdle` seconds (28800 by default) is dropped; a later successful login replaces
// it, a refused one leaves it.
//
// Every peer may always send Login; any other request needs a live record, and the changing
// requests and OpenSession need the administrator's (group 0xFFFFFFFF). A refused request gets
// error 17. Only while the administrator password is not set (the empty password of every new
// machine, or a statistics header that cannot be read) does a peer on the loopback network (the
// monitor machine itself) count as the administrator without a login, and then a Login from
// any other machine is refused: the empty password opens nothing to the network. Wrong
// passwords are limited per address (login_guesses.h).
//
// The records and the idle limit are guarded by ConsoleServerLock().

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

namespace engine {

struct ConsoleConnection;

inline constexpr std::int64_t kDefaultConsoleLoginIdle = 28800;  // seconds

// Whether a request with `code` may be served under `login_group` (none: no live login): 0, or
// error 17.
int ConsoleAccessFor(std::uint16_t code, std::optional<std::uint32_t> login_group);

// The logins of the peers, by address. Times are in the runtime clock's monotonic units (100 ns).
// Not locked itself.
class ConsoleLoginRecords {
public:
    // A limit below 0 counts as 0.
    void SetIdleLimit(std::int64_t seconds);
    std::int64_t IdleLimit() const { return idle_limit_; }

    // A successful login from `address` at `now`; records of other peers that have gone idle
    // are dropped on the way, so the table never holds more than the live logins and this one.
    void Record(std::uint32_t address, std::uint32_t group, std::int64_t now);
    // The group of the live login of `address`; none when there is none or it has gone idle
    // at `now` (then it is dropped).
    std::optional<std::uint32_t> Find(std::uint32_t address, std::int64_t now);
    // A request was served under the login of `address` at `now`.
    void Touch(std::uint32_t address, std::int64_t now);
    void Clear() { records_.clear(); }
    std::size_t Size() const { return records_.size(); }

private:
    struct Entry {
        std::uint32_t group = 0;
        std::int64_t last_used = 0;
    };
    bool IsIdle(const Entry& entry, std::int64_t now) const;

    std::int64_t idle_limit_ = kDefaultConsoleLoginIdle;
    std::unordered_map<std::uint32_t, Entry> records_;
};

inline constexpr char kPasswordNotSetLine[] =
    "administrator password not set: logins from other machines are refused until it is set";

// The listener's start: forgets every login, reads `ConsoleLoginIdle`, and logs
// kPasswordNotSetLine while the administrator password is not set.
void StartConsoleLogins();

// The server's access check before every request (code in 1..24): sets the connection's login
// group when the request may be served; 0, error 17, or the Windows Sockets number of a failed
// peer-address query.
int CheckConsoleAccess(ConsoleConnection& connection, std::uint16_t code);

// Login (6): exactly 20 bytes, of which the first 8 are the password digest (low and high word,
// little-endian); replies the u32 group id little-endian and the empty frame, and records the
// login for the peer's address. A refusal answers 17, 4 or the system's error number; 17 also
// for a peer locked out after wrong passwords, and for one on another machine while the
// administrator password is not set.
int ServeLogin(ConsoleConnection& connection, std::span<std::uint8_t> data);

// The number of login records kept (tests).
std::size_t ConsoleLoginCount();

}  // namespace engine
