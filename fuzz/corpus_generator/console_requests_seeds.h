#pragma once
// Seeds of the console request handlers' fuzz target: request streams as a console sends them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleRequestsSeeds();
