// The console's login check against the statistics file's header and the group passwords.

#include "engine/storage/engine_database.h"

#include <cstring>

#include "engine/storage/stats_log.h"
#include "engine/tables/engine_events.h"
#include "include/password/change_password.h"
#include "include/password/group_password_file.h"
#include "include/records/stats_header.h"

namespace engine {

namespace fs = platform::fs;

uint32_t EngineDatabase::CheckPassword(const password::Digest& digest, uint32_t* group) {
    const records::StatsDigestBytes given = password::DigestBytes(digest);
    bool database_password = false;
    {
        std::lock_guard stats(stats_lock_);
        uint8_t header[records::kStatsHeaderSize] = {};
        size_t got = 0;
        fs::Error error = fs::Error::kSuccess;
        if (file_.IsOpen()) error = file_.ReadAt(0, header, sizeof header, &got);
        if (!fs::Succeeded(error)) {
            LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        } else {
            // A missing, empty or short header holds the empty password, as a new file does.
            const records::StatsDigestBytes stored = records::StatsHeaderDigest(
                header, got, password::DigestBytes(password::PasswordDigest(nullptr)));
            database_password = stored == given;
        }
    }

    uint32_t login_group = password::kAdministratorGroup;
    uint32_t result = password::kPasswordOk;
    if (!database_password) result = password::LookupGroupPassword(digest.low, digest.high,
                                                                    &login_group);
    if (result != password::kPasswordOk) return result;
    if (group != nullptr) *group = login_group;
    // Each login is an event of its own in the statistics, which a read-only engine never writes.
    if (!read_only_ && login_table_ != nullptr) CountConsoleLogin(*login_table_, login_group);
    return result;
}

bool EngineDatabase::AdministratorPasswordSet() {
    std::lock_guard stats(stats_lock_);
    if (!file_.IsOpen()) return false;
    uint8_t header[records::kStatsHeaderSize] = {};
    size_t got = 0;
    if (!fs::Succeeded(file_.ReadAt(0, header, sizeof header, &got)) || got != sizeof header ||
        std::memcmp(header, records::kStatsMagic, records::kStatsMagicSize) != 0) {
        return false;
    }
    const records::StatsDigestBytes empty = password::DigestBytes(password::PasswordDigest(""));
    return std::memcmp(header + records::kStatsDigestOffset, empty.data(), empty.size()) != 0;
}

}  // namespace engine
