#pragma once
// Seeds of the console replies' fuzz target: reply streams as the engine's console server sends
// them to the console.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleRepliesSeeds();
