#include "engine/services/login_guesses.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "platform/runtime/clock.h"

namespace engine {
namespace {

namespace rt = platform::runtime;

constexpr std::int64_t Ticks(std::int64_t seconds) { return seconds * rt::kTicksPerSecond; }

struct GuessState {
    std::mutex lock;
    LoginGuesses guesses;
};

GuessState& GuessStateOf() {
    static GuessState* state = new GuessState;  // never destroyed: call threads may outlive exit
    return *state;
}

std::string DoorName(LoginDoor door) { return door == LoginDoor::kConsole ? "Console" : "Web"; }

// A browser's client id may come from a name a DNS server chose: no control character of it
// reaches the log, where it could begin a line of its own.
std::string LoggedAddress(const std::string& address) {
    std::string text = address;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}

}  // namespace

void LoginGuesses::Forget(std::int64_t now) {
    std::erase_if(entries_, [now](const auto& item) {
        const Entry& entry = item.second;
        const bool quiet = entry.wrong.empty() || now - entry.wrong.back() > Ticks(kGuessWindow);
        return quiet && now - entry.locked_until > Ticks(kLongestLockout);
    });
}

LoginGuesses::Verdict LoginGuesses::Check(const std::string& address, std::int64_t now) {
    Forget(now);
    const auto found = entries_.find(address);
    if (found == entries_.end() || now >= found->second.locked_until) return Verdict::kTry;
    if (found->second.refusal_logged) return Verdict::kRefused;
    found->second.refusal_logged = true;
    return Verdict::kFirstRefusal;
}

bool LoginGuesses::Wrong(const std::string& address, std::int64_t now) {
    Forget(now);
    Entry& entry = entries_[address];
    while (!entry.wrong.empty() && now - entry.wrong.front() > Ticks(kGuessWindow)) {
        entry.wrong.pop_front();
    }
    entry.wrong.push_back(now);
    if (static_cast<int>(entry.wrong.size()) < kWrongPasswords) return false;
    entry.lockout = entry.lockout == 0 ? Ticks(kFirstLockout)
                                       : std::min(2 * entry.lockout, Ticks(kLongestLockout));
    entry.locked_until = now + entry.lockout;
    entry.refusal_logged = false;
    entry.wrong.clear();
    return true;
}

void LoginGuesses::Right(const std::string& address) { entries_.erase(address); }

std::int64_t LoginGuesses::LockoutSeconds(const std::string& address) const {
    const auto found = entries_.find(address);
    return found == entries_.end() ? 0 : found->second.lockout / rt::kTicksPerSecond;
}

bool LoginMayTry(LoginDoor door, std::string_view address) {
    const std::string key(address);
    LoginGuesses::Verdict verdict;
    std::int64_t lockout = 0;
    {
        std::lock_guard<std::mutex> hold(GuessStateOf().lock);
        verdict = GuessStateOf().guesses.Check(key, rt::CurrentClock()->Monotonic());
        lockout = GuessStateOf().guesses.LockoutSeconds(key);
    }
    if (verdict == LoginGuesses::Verdict::kFirstRefusal) {
        WriteLog(DoorName(door) + " logins from " + LoggedAddress(key) + " refused for " +
                 std::to_string(lockout) + " seconds after " + std::to_string(kWrongPasswords) +
                 " wrong passwords");
    }
    return verdict == LoginGuesses::Verdict::kTry;
}

void LoginChecked(LoginDoor door, std::string_view address, bool wrong) {
    const std::string key(address);
    {
        std::lock_guard<std::mutex> hold(GuessStateOf().lock);
        if (!wrong) {
            GuessStateOf().guesses.Right(key);
            return;
        }
        GuessStateOf().guesses.Wrong(key, rt::CurrentClock()->Monotonic());
    }
    WriteLog(DoorName(door) + " login from " + LoggedAddress(key) + " refused: wrong password");
}

void ForgetLoginGuesses() {
    std::lock_guard<std::mutex> hold(GuessStateOf().lock);
    GuessStateOf().guesses = LoginGuesses{};
}

}  // namespace engine
