#include "include/password/change_password.h"

#include <array>
#include <cstring>

#include "include/password/group_password_file.h"
#include "include/password/password_digest.h"
#include "include/records/stats_header.h"
#include "platform/fs/file.h"
#include "platform/log/module_log.h"

namespace password {
namespace {

using platform::fs::Error;

using records::kStatsDigestOffset;

constexpr char kSourceName[] = "password";

uint32_t WriteAt(platform::fs::File& file, uint64_t offset, const uint8_t* data, size_t size) {
    size_t done = 0;
    const Error error = file.WriteAt(offset, data, size, &done);
    if (!platform::fs::Succeeded(error)) {
        platform::log::ModuleLogSystemError(kSourceName, __LINE__, platform::fs::ErrorCode(error));
        return static_cast<uint32_t>(error);
    }
    return kPasswordOk;
}

}  // namespace

uint32_t ChangePassword(uint32_t group, const char* old_text, const char* new_text) {
    if (old_text == nullptr) old_text = "";
    if (new_text == nullptr) new_text = "";
    const Digest old_digest = PasswordDigest(old_text);
    const Digest new_digest = PasswordDigest(new_text);
    const std::array<uint8_t, 8> new_bytes = DigestBytes(new_digest);

    // Shared for reading and writing: the running engine keeps the file open and reads the
    // header digest at every login check.
    platform::fs::File file;
    if (!platform::fs::Succeeded(file.Open(kStatisticsFileName, platform::fs::Access::kReadWrite,
                                           platform::fs::Share::kReadWrite,
                                           platform::fs::Disposition::kOpenAlways))) {
        return kPasswordInvalid;
    }
    uint64_t size = 0;
    if (!platform::fs::Succeeded(file.Size(&size))) return kPasswordInvalid;

    if (size != 0) {
        std::array<uint8_t, 8> stored{};
        size_t done = 0;
        if (!platform::fs::Succeeded(
                file.ReadAt(kStatsDigestOffset, stored.data(), stored.size(), &done)) ||
            done != stored.size() || stored != DigestBytes(old_digest)) {
            return kPasswordInvalid;
        }
        if (group == kAdministratorGroup) {
            if (std::strcmp(old_text, new_text) == 0) return kPasswordOk;
            return WriteAt(file, kStatsDigestOffset, new_bytes.data(), new_bytes.size());
        }
    } else {
        // A new installation: the administrator password is still the empty one.
        if (*old_text != 0) return kPasswordInvalid;
        if (group == kAdministratorGroup) {
            const records::StatsHeaderBytes header = records::EncodeStatsHeader(new_bytes);
            return WriteAt(file, 0, header.data(), header.size());
        }
    }

    // No group password may equal the administrator password.
    if (new_digest == old_digest) return kPasswordInUse;
    return SetGroupPassword(group, new_digest.low, new_digest.high);
}

}  // namespace password
