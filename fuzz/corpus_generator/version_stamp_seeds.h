#pragma once
// Seeds of the version stamp reader's fuzz target, by name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> VersionStampSeeds();
