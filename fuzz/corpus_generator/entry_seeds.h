#pragma once
// Seeds of the fuzz targets at the monitoring side's other entries of outside bytes: the device
// requests, the registry and settings files, the rating files, the NetWare directory and the
// capture VxD stand-in. Each list is by seed name; the input layouts are those the targets'
// sources describe.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Seeds = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

Seeds DeviceRequestsSeeds();
Seeds RegistryHiveSeeds();
Seeds IniDocumentSeeds();
Seeds RatingsFileSeeds();
Seeds NetWareDirectorySeeds();
Seeds VxdControlSeeds();
