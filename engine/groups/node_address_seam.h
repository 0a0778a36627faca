#pragma once
// Where the user groups meet the identity tables: the IPv4 address of a node (stored form, first
// octet in the lowest byte; 0 when unknown), which range groups test their pairs against. The
// call in force can be replaced (tests); the default asks the engine's identity tables.

#include <cstdint>
#include <functional>

namespace engine {

struct NodeAddressCalls {
    std::function<uint32_t(uint32_t id)> GetIDAddress;
};

NodeAddressCalls& NodeAddressSeam();
NodeAddressCalls DefaultNodeAddressCalls();

}  // namespace engine
