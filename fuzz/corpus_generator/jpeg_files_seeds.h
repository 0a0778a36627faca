#pragma once
// Seeds of the JPEG library's fuzz target, by name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> JpegFilesSeeds();
