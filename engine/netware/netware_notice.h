#pragma once
// The notice to a NetWare user's workstation, sent by the file server the user is connected to.

#include <string>

#include "engine/identity/hardware_indexes.h"
#include "platform/netware/netware_api.h"

namespace engine {

// The longest login name a notice is addressed to.
inline constexpr size_t kNoticeUserNameMax = 127;

struct NetWareNotice {
    std::string user;  // login or NDS name
    std::string message;
    MacAddress station{};
};

// Sends the notice to the user's connection from the station on this server: kServerSucceeded
// when the server sent it, kServerNext when it did not or the user has no connection there.
int SendNoticeOnServer(platform::netware::NwConnection connection, const std::string& server,
                       const NetWareNotice& notice);

}  // namespace engine
