#pragma once
// EndpointID: the 32-bit identity of one end of a connection. Bit 31 set: a remote site, its
// number in bits 0-30. Bit 31 clear: a local machine in bits 0-15 and the user last seen on it in
// bits 16-30, except that bits 16-30 all ones name a user group. 0 and 0xFFFFFFFF name no node.

#include <cstdint>

namespace engine {

using EndpointID = uint32_t;

inline constexpr EndpointID kNoNode = 0;
inline constexpr EndpointID kNoNodeAll = 0xFFFFFFFF;
inline constexpr EndpointID kRemoteBit = 0x80000000;
inline constexpr EndpointID kGroupBits = 0x7FFF0000;
// A node in no group, in reports.
inline constexpr EndpointID kNoGroup = 0x7FFF0000;
// The node-filter group, whose members the blocking rules never cover through a member list.
inline constexpr EndpointID kNodeFilterGroup = 0x7FFFFFFF;

// Highest numbers a table can give: beyond them a number would spill into the user bits, read as
// a group, or run into the remote bit.
inline constexpr uint32_t kMaxMachineNumber = 0xFFFF;
inline constexpr uint32_t kMaxUserNumber = 0x7FFE;
inline constexpr uint32_t kMaxRemoteNumber = 0x7FFFFFFF;

// The part of an EndpointID that MakeID sets.
enum class IdPart : int { kRemote = 0, kMachine = 1, kUser = 2 };

// Sets one part of `id` in place: kRemote makes it the remote site `value` (the rest is
// discarded), kMachine puts `value` in bits 0-15 and kUser in bits 16-30, keeping the other part
// and leaving bit 31 clear. Values are not range-checked; callers keep to the limits above.
void MakeID(EndpointID& id, uint32_t value, IdPart part);

// Shorthands for the IDs the tables build. MachineID leaves out a user number that is no user
// (above kMaxUserNumber, as a damaged row may hold), so that the ID never reads as a group.
EndpointID RemoteID(uint32_t number);
EndpointID MachineID(uint32_t machine, uint32_t user = 0);
EndpointID UserOnlyID(uint32_t user);

constexpr bool IsRemoteID(EndpointID id) { return (id & kRemoteBit) != 0; }
constexpr bool IsGroupID(EndpointID id) { return !IsRemoteID(id) && (id & kGroupBits) == kGroupBits; }
// A machine, a user or both: neither remote, nor a group, nor 0.
constexpr bool IsLocalID(EndpointID id) { return id != kNoNode && !IsRemoteID(id) && !IsGroupID(id); }

constexpr uint32_t RemoteNumber(EndpointID id) { return id & ~kRemoteBit; }
// The machine number of a local ID; 0 for remote sites, groups and IDs without a machine.
constexpr uint32_t MachineNumber(EndpointID id) { return IsLocalID(id) ? (id & 0xFFFF) : 0; }
// The user number of a local ID; 0 otherwise.
constexpr uint32_t UserNumber(EndpointID id) { return IsLocalID(id) ? ((id >> 16) & 0x7FFF) : 0; }

// Whether two IDs denote the same machine: a remote ID only equals itself; two other IDs match on
// their low 16 bits.
bool IsSameMachine(EndpointID a, EndpointID b);

}  // namespace engine
