#pragma once
// Password guessing at the two doors that take a password from the network, the console's Login
// and the web reports' login, counted together per address (the console peer's dotted address,
// the browser's client id). After kWrongPasswords wrong passwords from one address within
// kGuessWindow seconds, that address's logins are refused for kFirstLockout seconds, and each
// further lockout of the address lasts twice the last, at most kLongestLockout seconds. A refused
// login gets the answer of a wrong password, so a guesser learns nothing from it; a right
// password forgets the address, and so does an hour after its last lockout ended without a wrong
// password since.
//
// The log gets a line for each wrong password and one for the first refusal of each lockout,
// with the address, never the password or its digest.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

inline constexpr int kWrongPasswords = 5;
inline constexpr std::int64_t kGuessWindow = 600;     // seconds
inline constexpr std::int64_t kFirstLockout = 60;     // seconds
inline constexpr std::int64_t kLongestLockout = 3600; // seconds

// Times are the runtime clock's monotonic ticks. Not locked itself.
class LoginGuesses {
public:
    enum class Verdict {
        kTry,           // the password may be checked
        kRefused,       // locked out
        kFirstRefusal,  // locked out, the first refusal of this lockout (to be logged)
    };

    Verdict Check(const std::string& address, std::int64_t now);
    // A wrong password; true when it locked the address out.
    bool Wrong(const std::string& address, std::int64_t now);
    void Right(const std::string& address);
    // The length of the address's current or last lockout, in seconds (0: none).
    std::int64_t LockoutSeconds(const std::string& address) const;
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::deque<std::int64_t> wrong;  // times of the wrong passwords within the window
        std::int64_t locked_until = 0;
        std::int64_t lockout = 0;  // ticks of the last lockout
        bool refusal_logged = false;
    };
    void Forget(std::int64_t now);

    std::unordered_map<std::string, Entry> entries_;
};

// Which door a login came through, for the log.
enum class LoginDoor { kConsole, kWeb };

// The engine's one count of both doors, under a lock of its own. Whether a login from `address`
// may have its password checked; a refusal is logged at its lockout's first.
bool LoginMayTry(LoginDoor door, std::string_view address);
// What the check of the password found: `wrong` logs the attempt and counts it; a right one
// forgets the address.
void LoginChecked(LoginDoor door, std::string_view address, bool wrong);
// Forgets every address (tests, and the engine's start).
void ForgetLoginGuesses();

}  // namespace engine
