#pragma once
// IPv4 addresses as the settings dialogs and the group import handle them: four bytes in network
// order (the first octet first), written and read as dotted text, counted and stepped as one
// big-endian number.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace admin {

using IpAddress = std::array<uint8_t, 4>;

// "%u.%u.%u.%u" of the four bytes in order.
std::string AddressToText(const IpAddress& address);

// Four decimal numbers separated by dots, each of them 0 to 255, with blanks allowed before a
// number and after the last one: the four numbers as one 32-bit number, the first in the top
// byte; 0 for any other text. 0 stands for "no address" to the callers, so "0.0.0.0" is refused
// alike. A number above 255 or text after the address other than blanks is refused, never taken
// as its low byte ("300.1.1.1" is no address).
uint32_t TextToAddress(std::string_view text);

// The same reading into bytes: 1 and the bytes in order, or 0 with all four bytes 0.
int ParseAddress(std::string_view text, IpAddress* address);

// The addresses from `first` to `last`, both included; 0 when last is below first.
uint32_t AddressRangeCount(const IpAddress& first, const IpAddress& last);

// One up or down, carrying across all four bytes.
void NextAddress(IpAddress* address);
void PreviousAddress(IpAddress* address);

}  // namespace admin
