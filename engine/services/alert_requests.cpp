#include "engine/services/alert_requests.h"

#include <algorithm>
#include <array>

#include "engine/core/engine_settings.h"
#include "engine/services/alert_settings.h"
#include "engine/services/console_connection.h"
#include "include/console/alert_entry.h"
#include "include/console/console_request.h"
#include "include/console/record_fields.h"

namespace engine {
namespace {

constexpr std::size_t kResultSize = 4;

int ReplyU32(ConsoleConnection& connection, std::uint32_t value) {
    std::uint8_t bytes[kResultSize];
    console::StoreU32(bytes, value);
    return SendFrame(connection, bytes, true) ? 0 : kCloseWithoutReply;
}

}  // namespace

int GetAlertCount(ConsoleConnection& connection, std::span<std::uint8_t>) {
    return ReplyU32(connection, Settings().BlockOnlyMode ? 0 : CountAlerts());
}

int GetNextAlert(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (Settings().BlockOnlyMode) return console::kFunctionNotImplemented;
    if (data.size() < kResultSize) return console::kRequestMalformed;
    console::AlertEntry entry;
    entry.Id = console::LoadU32(data.data());
    // Unchanged when there is none: the id asked for, every other field zero.
    const bool found = FindNextAlert(&entry);
    std::array<std::uint8_t, kResultSize + console::kAlertEntrySize> reply{};
    console::StoreU32(reply.data(), found ? 1 : 0);
    const console::AlertEntryBytes record = console::EncodeAlertEntry(entry);
    std::copy(record.begin(), record.end(), reply.begin() + kResultSize);
    return SendFrame(connection, reply, true) ? 0 : kCloseWithoutReply;
}

int SaveAlert(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (Settings().BlockOnlyMode) return console::kFunctionNotImplemented;
    console::AlertEntry entry;
    if (!console::DecodeAlertEntry(data, &entry)) return console::kRequestMalformed;
    return ReplyU32(connection, WriteAlert(entry) ? 1 : 0);
}

}  // namespace engine
