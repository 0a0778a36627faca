#pragma once
// Seeds of the console protocol's fuzz target: request streams as a console sends them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleProtocolSeeds();
