#pragma once
// The adapter search: the machine's network adapters with their protocol bindings and TCP/IP
// settings, handed out one at a time by a worker that walks them and waits at each until the
// caller asks for the next. The net layer's interfaces (never loopback or down ones) stand in for
// the hardware tree of the registry: an adapter's instance is its interface index in four digits,
// an interface with an IPv4 address is bound to "MSTCP" and its first address, mask and default
// gateway are its `IPAddress`, `IPMask` and `DefaultGateway`; a point-to-point interface is the
// dial-up adapter, which is never returned.
//
//   RegistrySearch* search = OpenRegistrySearch();
//   char *instance, *bindings;
//   while (GetNextAdapter(search, &instance, nullptr, &bindings)) ...
//   CloseRegistrySearch(search);

#include <cstddef>

namespace transport {

struct RegistrySearch;

inline constexpr std::size_t kInstanceSize = 5;
inline constexpr std::size_t kBindingsSize = 1024;
inline constexpr std::size_t kSettingSize = 64;
inline constexpr const char* kTcpBinding = "MSTCP";

// Null when the search or its worker cannot be made.
RegistrySearch* OpenRegistrySearch();
// 1 with the next adapter: its instance, an always empty text, and its bindings (each text
// NUL-terminated, the list ended by an empty text); 0 at the end. Any out pointer may be null.
int GetNextAdapter(RegistrySearch* search, char** instance, char** text, char** bindings);
// 1 with the current adapter's three texts (empty without an "MSTCP" binding); 0 at the end.
int GetIPConfiguration(RegistrySearch* search, char** address, char** mask, char** gateway);
// Runs the walk to its end and frees the search.
void CloseRegistrySearch(RegistrySearch* search);

}  // namespace transport
