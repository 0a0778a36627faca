#pragma once
// The local monitor service "Vtldbase" as the console starts it when it is to use the service on
// this machine and the service is not running. The start reports itself in message boxes:
// "Vantrel Monitor service started.", or why it failed (with the error code, or the service's own
// code when the service ended with a service-specific error).

#include <cstdint>

namespace console {

inline constexpr char kEngineServiceName[] = "Vtldbase";
// The status is asked every kServicePollMs while the service reports start pending, for at most
// kServiceStartWaitMs on the runtime's clock; a service still pending then counts as not started.
inline constexpr std::uint32_t kServicePollMs = 250;
inline constexpr std::uint32_t kServiceStartWaitMs = 30000;

// Starts the service; true when it runs. Blocks the GUI thread while it waits.
bool StartEngineService();
// The service's current state (1 stopped, 2 start pending, 3 stop pending, 4 running); 0 when it
// cannot be queried.
std::uint32_t QueryEngineService();

}  // namespace console
