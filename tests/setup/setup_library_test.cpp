// libvtlsetup.so loaded by name from beside the test, as the installer loads it.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/shared_library.h"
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

// The count follows what the system lets this process run on: narrowed to one processor (and
// to two, where there are two), the library says so.
TEST_F(SetupLibraryTest, processor_count_is_what_the_system_reports) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
    }
    ASSERT_FALSE(allowed.empty());
    for (std::size_t n = 1; n <= std::min<std::size_t>(2, allowed.size()); ++n) {
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &narrowed);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        std::int32_t processors = -1;
        EXPECT_EQ(sysinfo_(12345, &processors), 0);
        EXPECT_EQ(processors, static_cast<std::int32_t>(n));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    std::int32_t processors = -1;
    EXPECT_EQ(sysinfo_(0, &processors), 0);
    EXPECT_EQ(processors, static_cast<std::int32_t>(allowed.size()));
}

// Texts the administration program and the database library must read alike: each group holds
// the four digits of key character x password character, placed in the scheme's fixed order
// (natural digits 3, 1, 4, 2). "scott" and "tiger": 0x73 x 0x74 = 0x341C, 0x63 x 0x69 = 0x289B,
// 0x6F x 0x67 = 0x2CA9, 0x74 x 0x65 = 0x2DC4 and 0x74 x 0x72 = 0x33A8.
TEST_F(SetupLibraryTest, password_scramble_texts) {
    EXPECT_EQ(Encrypt("scott", "tiger"), "13c492b8a29cc24da383");
    EXPECT_EQ(Decrypt("scott", "13c492b8a29cc24da383"), "tiger");
    // A key shorter than the password is used again from its start: "A" x "A", "B" x "B", "A" x
    // "C" = 0x1081, 0x1104, 0x1103.
    EXPECT_EQ(Encrypt("AB", "ABC"), "811001410131");
    // Upper-case digits are read as well.
    EXPECT_EQ(Decrypt("scott", "13C492B8A29CC24DA383"), "tiger");
    EXPECT_EQ(Encrypt("", "tiger"), "");
    EXPECT_EQ(Decrypt("scott", "abcde"), "abcde");
    // A group whose first digit in natural order (its second character) is no hexadecimal
    // digit: the text as it stands.
    EXPECT_EQ(Decrypt("scott", "1xc492b8"), "1xc492b8");
    const std::string long_text(70, 'q');
    EXPECT_EQ(Decrypt("scott", long_text.c_str()), std::string(63, 'q'));
    // The longest password fills the whole buffer the header names: 63 groups of "p" x "k".
    // 0x70 x 0x6B = 0x2ED0 is written "d20e".
    const std::string longest(63, 'p');
    std::string expected;
    for (int i = 0; i < 63; ++i) expected += "d20e";
    EXPECT_EQ(Encrypt("k", (longest + "pp").c_str()), expected);
    EXPECT_EQ(Decrypt("k", expected.c_str()), longest);
}

// The C library's unsigned conversion of base 16 on a platform of 32-bit longs: a negative text
// gives the 32-bit negation of its magnitude, and a magnitude past 32 bits the largest value.
TEST_F(SetupLibraryTest, hexadecimal_texts) {
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"ff", 255},
        {"FF", 255},
        {"0xff", 255},
        {"0XfF", 255},
        {" 1f", 31},
        {"\t+1f", 31},
        {"zz", 0},
        {"", 0},
        {"12g4", 0x12},
        {"0x", 0},
        {"ffffffff", 0xFFFFFFFFu},
        {"123456789", 0xFFFFFFFFu},
        {"ffffffffffffffffffff", 0xFFFFFFFFu},
        {"-2", 0xFFFFFFFEu},
        {"-ff", 0xFFFFFF01u},
        {"-0x10", 0xFFFFFFF0u},
        {" -1", 0xFFFFFFFFu},
        {"-0", 0},
        {"-ffffffff", 1},
        {"-100000000", 0xFFFFFFFFu},
        {"- 2", 0},
        {"--2", 0},
        {"+-2", 0},
        {"-", 0},
    };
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
