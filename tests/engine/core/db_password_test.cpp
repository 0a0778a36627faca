#include "engine/core/db_password.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "include/password/password_digest.h"

namespace {

std::vector<uint8_t> Header(const char* text, const char* password) {
    std::vector<uint8_t> h(engine::kStatsHeaderSize, 0);
    std::memcpy(h.data(), text, std::strlen(text) + 1);
    const auto digest = password::DigestBytes(password::PasswordDigest(password));
    std::memcpy(h.data() + 16, digest.data(), 8);
    return h;
}

TEST(DbPassword, HeaderCases) {
    const std::vector<uint8_t> valid = Header("VTLRDBMF ver-04", "secret");
    const std::vector<uint8_t> foreign = Header("VTLRDBMF ver-03", "secret");
    const std::vector<uint8_t> short_header(valid.begin(), valid.begin() + 51);
    const std::vector<uint8_t> empty_password = Header("VTLRDBMF ver-04", "");
    struct Case {
        const char* name;
        const std::vector<uint8_t>* header;  // null: no file
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"missing file, empty password", nullptr, "", true},
        {"missing file, null password", nullptr, nullptr, true},
        {"missing file, other password", nullptr, "secret", false},
        {"short file, empty password", &short_header, "", true},
        {"short file, other password", &short_header, "secret", false},
        {"foreign version, empty password", &foreign, "", true},
        {"foreign version, other password", &foreign, "secret", false},
        {"valid file, its password", &valid, "secret", true},
        {"valid file, empty password", &valid, "", false},
        {"valid file, wrong password", &valid, "Secret", false},
        {"new file, empty password", &empty_password, "", true},
        {"new file, other password", &empty_password, "secret", false},
    };
    for (const Case& c : cases) {
        const uint8_t* data = c.header != nullptr ? c.header->data() : nullptr;
        const size_t size = c.header != nullptr ? c.header->size() : 0;
        EXPECT_EQ(engine::HeaderAcceptsPassword(data, size, c.password), c.accepted) << c.name;
    }
}

}  // namespace
