#include "include/console/console_port.h"

#include <atomic>

namespace console {
namespace {

// Client threads read it while a test's scope on another thread may set it.
std::atomic<std::uint16_t> g_client_port{kConsolePort};

}  // namespace

std::uint16_t ConsoleClientPort() { return g_client_port.load(); }

ScopedConsoleClientPort::ScopedConsoleClientPort(std::uint16_t port)
    : previous_(g_client_port.exchange(port)) {}

ScopedConsoleClientPort::~ScopedConsoleClientPort() { g_client_port.store(previous_); }

}  // namespace console
