#pragma once
// The console server's socket-status listing: with vtldata.ini [SocketStatus] `ShowStatus` on,
// the section holds one key per live socket (its number) with what the socket is doing, for an
// administrator who wonders why a console hangs. The switch is read once, when the listener
// starts.

#include <string_view>

namespace engine {

// Reads ShowStatus; when on, the section is emptied down to the switch itself.
void StartSocketStatus();
bool SocketStatusShown();

// Writes the socket's state ("listen", "select", "accept", "recv", "idle", "recv error", "send",
// "send error", "shutdown recv", "shutdown"), or removes its key for an empty state. Nothing
// while the switch is off.
void SetSocketStatus(int socket, std::string_view state);

}  // namespace engine
