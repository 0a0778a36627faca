#pragma once
// What the NetWare tests share: a scripted network of the double (an NDS tree under "corp", file
// servers FS1 and FS2, stations by number), the identity tables' side recorded, the user map
// and the stop event reset, and machines' MAC addresses by EndpointID for the notices.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/netware/nds_directory.h"
#include "engine/netware/netware_user_map.h"
#include "engine/netware/netware_users.h"
#include "platform/netware/netware_api.h"
#include "tests/engine/names/recording_name_store.h"
#include "tests/platform/netware/netware_double.h"

namespace engine::netware_test {

namespace nw = platform::netware;
using netware_double::DirectoryObject;
using netware_double::FileServer;
using netware_double::Station;
using netware_double::World;

// The station MAC address of connection number `n`.
inline MacAddress StationMac(uint32_t n) { return {0x00, 0x1B, 0x21, 0x00, 0x00, uint8_t(n)}; }
inline Station At(uint32_t n) { return Station{n, StationMac(n)}; }

inline FileServer Server(std::string name) {
    FileServer server;
    server.name = std::move(name);
    return server;
}
inline DirectoryObject Container(std::string name, std::string base_class = "Organizational Unit") {
    return {std::move(name), std::move(base_class), nw::kObjectContainer, {}};
}
inline DirectoryObject User(std::string name, std::map<std::string, std::string> attributes = {}) {
    return {std::move(name), "User", 0, std::move(attributes)};
}

class NetWareTest : public ::testing::Test {
  protected:
    NetWareTest() : saved_(NetWareNoticeSeam()) {
        StopEvent().Reset();
        NetWareUsers().Clear();
        NdsUserList().clear();
        NetWareNoticeSeam().GetIDMacAddress = [this](EndpointID id) {
            auto it = machines.find(id);
            return it == machines.end() ? MacAddress{} : it->second;
        };
    }
    ~NetWareTest() override {
        NetWareNoticeSeam() = saved_;
        netware_double::Script({});
        NetWareUsers().Clear();
        NdsUserList().clear();
        StopEvent().Reset();
    }

    // The stored nodes' users, by station MAC text.
    std::map<std::string, std::string> NamedStations() const {
        std::map<std::string, std::string> named;
        for (const auto& n : store_.nodes()) named[n.mac] = n.user;
        return named;
    }

    test_names::RecordingNameStore store_;
    std::map<EndpointID, MacAddress> machines;

  private:
    NetWareNoticeCalls saved_;
};

}  // namespace engine::netware_test
