#pragma once
// Seeds of the BMP reader fuzz target, by name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BmpReaderSeeds();
