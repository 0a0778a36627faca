#pragma once
// The text form of the subnet list in the registry value `Subnets`: entries "%u:%lx:%lx" (flag in
// decimal, address and mask in hexadecimal) separated by commas. The hexadecimal numbers are the
// network-order bytes read as a little-endian integer, so 192.168.1.0 is written 1a8c0. The
// engine reads the value at its start; the programs that set the network up write it.

#include <span>
#include <string>
#include <vector>

#include "include/vtldata/vtldata.h"

namespace vtldata {

constexpr size_t kMaxSubnetsInText = 199;
constexpr uint32_t kDetectSubnetsFlag = 666;  // as the first entry's flag: detect the subnets

// The entries that read as three numbers, in order; malformed ones are skipped. Reading stops
// after the last entry, at an empty text after a comma, or after kMaxSubnetsInText entries.
std::vector<Subnet> ParseSubnetsText(const std::string& text);

// The entries as the value holds them: "%u:%lx:%lx" each, in lower-case hexadecimal without
// leading zeros, joined by ","; empty for none. Every entry is written; the reader takes the first
// kMaxSubnetsInText.
std::string FormatSubnetsText(std::span<const Subnet> entries);

}  // namespace vtldata
