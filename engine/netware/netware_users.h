#pragma once
// NetWare users: which user is logged in at which station, asked of the NetWare servers where a
// NetWare client is installed, and the notice sent to a blocked user through a server.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/identity/endpoint_id.h"
#include "engine/identity/hardware_indexes.h"

namespace engine {

// 1 when the calls library is there and starts; once, when the name-discovery thread starts.
int InitNetWare();

// Learns the users at their stations: the NDS tree's users (with the directory library), then
// the first file server's connections of each, or its bindery users.
void RefreshNetWareUsers();

// Sends `message` to the workstation of the machine `id` names, through the file server where
// its NetWare user is connected from that station. Nonzero when it was sent.
int SendNetWareNotice(EndpointID id, std::string_view message);

// What the notice asks of the identity tables; tests replace it.
struct NetWareNoticeCalls {
    std::function<MacAddress(EndpointID id)> GetIDMacAddress;
};
NetWareNoticeCalls& NetWareNoticeSeam();
NetWareNoticeCalls DefaultNetWareNoticeCalls();

}  // namespace engine
