#include "engine/services/bandwidth_requests.h"

#include <algorithm>
#include <array>

#include "engine/services/bandwidth_settings.h"
#include "engine/services/console_connection.h"
#include "include/console/bandwidth_config.h"
#include "include/console/console_request.h"
#include "include/console/record_fields.h"

namespace engine {
namespace {

constexpr std::size_t kResultSize = 4;

}  // namespace

int GetBandwidth(ConsoleConnection& connection, std::span<std::uint8_t>) {
    console::BandwidthConfig config;
    const bool read = ReadBandwidthConfig(&config);
    std::array<std::uint8_t, kResultSize + console::kBandwidthConfigSize> reply{};
    console::StoreU32(reply.data(), read ? 1 : 0);
    const console::BandwidthConfigBytes record = console::EncodeBandwidthConfig(config);
    std::copy(record.begin(), record.end(), reply.begin() + kResultSize);
    return SendFrame(connection, reply, true) ? 0 : kCloseWithoutReply;
}

int SetBandwidth(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    console::BandwidthConfig config;
    if (!console::DecodeBandwidthConfig(data, &config)) return console::kRequestMalformed;
    std::uint8_t result[kResultSize];
    console::StoreU32(result, WriteBandwidthConfig(config) ? 1 : 0);
    return SendFrame(connection, result, true) ? 0 : kCloseWithoutReply;
}

}  // namespace engine
