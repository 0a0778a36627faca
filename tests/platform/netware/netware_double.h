#pragma once
// A scripted NetWare network for tests, served by the double of the NetWare client libraries
// (libnetwin32.so and libcalwin32.so, built beside the NetWare test programs): a directory tree,
// file servers with their bindery users, and the users' connections from their stations. The
// script lives in libnetware_double.so, which the test programs and both libraries share.
// Every call is counted, may run a hook first, and is served under one lock, so threads may
// call at once.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace netware_double {

struct Station {
    uint32_t number = 0;  // the connection number on its server
    std::array<uint8_t, 6> node{};
    std::array<uint8_t, 4> network{0, 0, 0, 1};
};

struct DirectoryObject {
    std::string name;        // full typeless name, e.g. "jsmith.sales.corp"
    std::string base_class;  // "User", "Organization", "Organizational Unit", "Alias", ...
    uint32_t flags = 0;      // 4 container, 1 alias
    std::map<std::string, std::string> attributes;  // "Full Name", "Given Name", "Surname"
};

struct FileServer {
    std::string name;
    bool attached = true;    // NWGetConnectionHandle finds a connection
    bool attachable = true;  // NWAttachToFileServer makes one
    std::vector<std::string> bindery_users;  // in scan order
    std::map<std::string, std::vector<uint32_t>> bindery_connections;  // user -> numbers
    // NDS names this server can map, with their connection numbers.
    std::map<std::string, std::vector<uint32_t>> directory_connections;
    std::vector<Station> stations;
    bool deliver_broadcasts = true;
};

struct World {
    bool calls_init_ok = true;
    bool default_connection = true;
    std::vector<DirectoryObject> tree;
    std::vector<FileServer> servers;
    uint32_t list_part_size = 2;  // entries per NWDSList part
};

struct Broadcast {
    std::string server;
    std::vector<uint32_t> numbers;
    std::string message;
};

// Replaces the network; the counts, broadcasts and hook start afresh.
void Script(World world);
// Changes the network in place (under the lock), keeping counts and broadcasts.
void Change(const std::function<void(World&)>& change);

std::vector<Broadcast> Broadcasts();
// How often the entry point of that name was called since the last Script.
int Calls(std::string_view function);
int LiveContexts();
int LiveBuffers();
// Runs before each call, outside the lock, with the entry point's name.
void OnCall(std::function<void(std::string_view function)> hook);

}  // namespace netware_double
