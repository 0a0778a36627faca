#pragma once
// The file servers of the NetWare network, reached from the default connection, and the bindery
// side of the user refresh.

#include <functional>
#include <string>

#include "platform/netware/netware_api.h"

namespace engine {

// A callback's answer: bit 0 success, bit 1 go on with the next server.
inline constexpr int kServerSucceeded = 1;
inline constexpr int kServerNext = 2;

using FileServerCallback =
    std::function<int(platform::netware::NwConnection connection, const std::string& server)>;

// Calls `callback` for each file server in turn, connected to it, until an answer lacks
// kServerNext or the last server was called. 1 when any answer had kServerSucceeded; 0 without
// the calls library or a default connection, when a scan or a connection fails, and when the
// stop event is set.
int ForEachFileServer(const FileServerCallback& callback);

// The refresh on one server: each NDS user resolved, or (when the server cannot map one) the
// server's bindery users scanned. Always 0, so only the first file server is scanned.
int ScanServerUsers(platform::netware::NwConnection connection, const std::string& server);

// Stores a bindery user at each of its stations on the server.
void ScanBinderyUser(platform::netware::NwConnection connection, const std::string& server,
                     const std::string& user);

}  // namespace engine
