#pragma once
// The TCP port of the console protocol. The engine's listener takes it (its own listen point,
// engine/services/console_server.h, lets a test listen elsewhere); a client connects to the port
// ConsoleClientPort() names, which is always this one in a program and another only while a
// test's ScopedConsoleClientPort lives. It is never a setting: the console and the engine agree
// on it by being built together.

#include <cstdint>

namespace console {

inline constexpr std::uint16_t kConsolePort = 16233;

// The port a client connects to: kConsolePort unless a test set another.
std::uint16_t ConsoleClientPort();

// For tests: clients connect to `port` while this lives; the port before it comes back after.
class ScopedConsoleClientPort {
public:
    explicit ScopedConsoleClientPort(std::uint16_t port);
    ~ScopedConsoleClientPort();
    ScopedConsoleClientPort(const ScopedConsoleClientPort&) = delete;
    ScopedConsoleClientPort& operator=(const ScopedConsoleClientPort&) = delete;

private:
    std::uint16_t previous_;
};

}  // namespace console
