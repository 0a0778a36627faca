#pragma once
// Where the user groups meet the node tables of the program that reads them: the IPv4 address of
// a node (stored form, first octet in the lowest byte; 0 when unknown), which range groups test
// their pairs against. Until the program puts its own call in place every node answers 0, so no
// node lies in a range group; the engine puts its identity tables' call in place at its start.

#include <cstdint>
#include <functional>

namespace user_groups {

using NodeAddressCall = std::function<uint32_t(uint32_t id)>;

// The address of node `id` by the call in force.
uint32_t NodeAddress(uint32_t id);

// Puts `call` in force; an empty call goes back to answering 0.
void SetNodeAddressCall(NodeAddressCall call);

}  // namespace user_groups
