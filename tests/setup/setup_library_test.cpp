// libvtlsetup.so loaded by name from beside the test, as the installer loads it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/password/scramble_text.h"
#include "platform/process/shared_library.h"
#include "platform/runtime/clock.h"
#include "setup/vtlsetup.h"

namespace {

class SetupLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.Open("libvtlsetup.so")) << library_.error();
        sysinfo_ = library_.FindFunction<decltype(&sysinfo)>("sysinfo");
        encrypt_ = library_.FindFunction<decltype(&EncryptPwd)>("EncryptPwd");
        decrypt_ = library_.FindFunction<decltype(&DecryptPwd)>("DecryptPwd");
        hex_ = library_.FindFunction<decltype(&HexToNum)>("HexToNum");
        num_to_ip_ = library_.FindFunction<decltype(&NumToIP)>("NumToIP");
        ip_to_num_ = library_.FindFunction<decltype(&IPToNum)>("IPToNum");
        ASSERT_TRUE(sysinfo_ && encrypt_ && decrypt_ && hex_ && num_to_ip_ && ip_to_num_);
    }

    std::string Encrypt(const char* key, const char* password) {
        char out[kEncryptPwdBufferSize];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(encrypt_(key, password, out), 1);
        return out;
    }
    std::string Decrypt(const char* key, const char* scrambled) {
        char out[kDecryptPwdBufferSize];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(decrypt_(key, scrambled, out), 1);
        return out;
    }

    platform::process::SharedLibrary library_;
    decltype(&sysinfo) sysinfo_ = nullptr;
    decltype(&EncryptPwd) encrypt_ = nullptr;
    decltype(&DecryptPwd) decrypt_ = nullptr;
    decltype(&HexToNum) hex_ = nullptr;
    decltype(&NumToIP) num_to_ip_ = nullptr;
    decltype(&IPToNum) ip_to_num_ = nullptr;
};

TEST_F(SetupLibraryTest, processor_count) {
    std::int32_t processors = -1;
    EXPECT_EQ(sysinfo_(12345, &processors), 0);
    EXPECT_EQ(processors, static_cast<std::int32_t>(platform::runtime::ProcessorCount()));
}

TEST_F(SetupLibraryTest, password_scramble_texts) {
    const std::string scrambled = Encrypt("scott", "tiger");
    EXPECT_EQ(scrambled, password::ScramblePassword("scott", "tiger"));
    EXPECT_EQ(scrambled.size(), 20u);
    EXPECT_EQ(Decrypt("scott", scrambled.c_str()), "tiger");
    EXPECT_EQ(Encrypt("", "tiger"), "");
    EXPECT_EQ(Decrypt("scott", "abcde"), "abcde");
    const std::string long_text(70, 'q');
    EXPECT_EQ(Decrypt("scott", long_text.c_str()), std::string(63, 'q'));
    // The longest password fills the whole buffer the header names.
    const std::string longest(63, 'p');
    const std::string full = Encrypt("key", longest.c_str());
    EXPECT_EQ(full.size(), 252u);
    EXPECT_EQ(Decrypt("key", full.c_str()), longest);
}

TEST_F(SetupLibraryTest, hexadecimal_texts) {
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"ff", 255}, {"FF", 255}, {"0xff", 255}, {" 1f", 31}, {"zz", 0}, {"", 0}, {"12g4", 0x12},
        {"ffffffff", 0xFFFFFFFFu}, {"123456789", 0xFFFFFFFFu}};
    for (const auto& [text, value] : cases) EXPECT_EQ(hex_(text), value) << text;
    EXPECT_EQ(hex_(nullptr), 0u);
}

TEST_F(SetupLibraryTest, dotted_addresses) {
    for (const char* text : {"192.168.1.10", "10.0.0.1", "255.255.255.254", "0.0.0.0"}) {
        const std::uint32_t value = ip_to_num_(text);
        char out[kNumToIpBufferSize];
        EXPECT_EQ(num_to_ip_(value, out), 1);
        EXPECT_STREQ(out, text);
    }
    const std::uint32_t value = ip_to_num_("192.168.1.10");
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    EXPECT_EQ(bytes[0], 192);
    EXPECT_EQ(bytes[3], 10);
    EXPECT_EQ(ip_to_num_("300.1.1.1"), 0xFFFFFFFFu);
    EXPECT_EQ(ip_to_num_("host.example"), 0xFFFFFFFFu);
    char out[kNumToIpBufferSize];
    EXPECT_EQ(num_to_ip_(0xFFFFFFFFu, out), 1);
    EXPECT_STREQ(out, "255.255.255.255");
    EXPECT_EQ(num_to_ip_(1, nullptr), 0);
}

}  // namespace
