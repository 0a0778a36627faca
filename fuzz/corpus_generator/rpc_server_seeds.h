#pragma once
// Seeds of the remote-call server's fuzz target: a bind of WebReportRpc and its calls.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> RpcServerSeeds();
