#pragma once
// The engine's answer to the user groups' question for a node's address
// (common/user_groups/node_address.h): the address its identity tables hold, so that the range
// groups of rules, reports and the console hold the nodes they name.

namespace engine {

// Puts the identity tables' address call in force for the user groups. The engine's start does
// this before anything reads a group.
void UseIdentityAddressesForGroups();

}  // namespace engine
