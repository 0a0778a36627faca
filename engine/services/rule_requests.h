#pragma once
// The console's rule requests: GetRules lists the blocking rules; AddRule, SetRule and DeleteRule
// change one rule, reading their parts over acknowledged frames of their own code; ApplyRules
// has the packet decoder rebuild its rule masks before its next packet.
//
// A rule travels as a 140-byte block (the 136-byte RuleInfo and four bytes that mean nothing),
// then its message and its rule text, each with a NUL, then "%X:" its member count and its
// members as tokens ("%X," in replies). The rule index of a change request is a big-endian u32.

#include <cstdint>
#include <span>

namespace engine {

struct ConsoleConnection;

int GetRules(ConsoleConnection& connection, std::span<std::uint8_t> data);
int AddRule(ConsoleConnection& connection, std::span<std::uint8_t> data);
int SetRule(ConsoleConnection& connection, std::span<std::uint8_t> data);
int DeleteRule(ConsoleConnection& connection, std::span<std::uint8_t> data);
int ApplyRules(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
