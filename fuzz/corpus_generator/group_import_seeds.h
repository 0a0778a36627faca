#pragma once
// Seeds of the group import's fuzz target: group definition files, by name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> GroupImportSeeds();
