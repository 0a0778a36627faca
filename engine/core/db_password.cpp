#include "engine/core/db_password.h"

#include <array>
#include <cstring>

#include "include/password/password_digest.h"
#include "platform/fs/file.h"

namespace engine {

bool HeaderAcceptsPassword(const uint8_t* header, size_t size, const char* password) {
    const std::array<uint8_t, 8> given = password::DigestBytes(password::PasswordDigest(password));
    if (header == nullptr || size < kStatsHeaderSize ||
        std::memcmp(header, kStatsHeaderText, sizeof(kStatsHeaderText)) != 0) {
        return given == password::DigestBytes(password::PasswordDigest(""));
    }
    return std::memcmp(header + kStatsHeaderDigestOffset, given.data(), given.size()) == 0;
}

bool IsCorrectDBPassword(const char* password) {
    platform::fs::File file;
    uint8_t header[kStatsHeaderSize] = {};
    size_t got = 0;
    if (file.Open("VTLDBASE.VR", platform::fs::Access::kRead, platform::fs::Share::kReadWrite,
                  platform::fs::Disposition::kOpenExisting) != platform::fs::Error::kSuccess ||
        file.ReadAt(0, header, sizeof(header), &got) != platform::fs::Error::kSuccess) {
        got = 0;
    }
    file.Close();
    return HeaderAcceptsPassword(got > 0 ? header : nullptr, got, password);
}

}  // namespace engine
