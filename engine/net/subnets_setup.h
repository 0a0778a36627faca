#pragma once
// Setting the subnet table at the start from the registry value `Subnets`, detecting the subnets
// when it asks for that or names none; setting the table opens the start-up gate.

#include <string>

#include "include/vtldata/vtldata.h"

namespace engine {

// QsnSetSubnets: replaces the table, records that subnets are set and opens the start-up gate;
// false when the table could not be allocated (the gate stays closed).
bool SetSubnets(const Subnet* entries, size_t n);

enum class SubnetsResult { kSet, kNoneFound, kNotAllocated };

// value_present: whether `Subnets` could be read; text: its value.
SubnetsResult SetSubnetsFromValue(bool value_present, const std::string& text);

}  // namespace engine
