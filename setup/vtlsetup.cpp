#include "setup/vtlsetup.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "include/password/scramble_text.h"
#include "platform/runtime/clock.h"

#define SETUP_EXPORT __attribute__((visibility("default")))

namespace {

int CopyOut(const std::string& text, char* out, std::size_t size) {
    if (out == nullptr) return 0;
    const std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return 1;
}

}  // namespace

extern "C" {

SETUP_EXPORT int sysinfo(std::uint32_t, std::int32_t* processors) {
    if (processors != nullptr) *processors = static_cast<std::int32_t>(platform::runtime::ProcessorCount());
    return 0;
}

SETUP_EXPORT int EncryptPwd(const char* key, const char* password, char* out) {
    return CopyOut(password::ScramblePassword(key, password), out, kEncryptPwdBufferSize);
}

SETUP_EXPORT int DecryptPwd(const char* key, const char* scrambled, char* out) {
    return CopyOut(password::UnscramblePassword(key, scrambled), out, kDecryptPwdBufferSize);
}

SETUP_EXPORT std::uint32_t HexToNum(const char* text) {
    if (text == nullptr) return 0;
    // The other platform's unsigned long has 32 bits: the magnitude is read whole and a larger
    // one reads as the largest value, whatever its sign; a negative text gives the 32-bit
    // negation of its magnitude ("-2" is 0xFFFFFFFE).
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // After the sign a digit or "0x" must follow at once, or nothing is read.
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, 16);
    if (magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

SETUP_EXPORT int NumToIP(std::uint32_t address, char* out) {
    if (out == nullptr) return 0;
    in_addr in{};
    in.s_addr = address;
    return ::inet_ntop(AF_INET, &in, out, kNumToIpBufferSize) != nullptr ? 1 : 0;
}

SETUP_EXPORT std::uint32_t IPToNum(const char* text) {
    if (text == nullptr) return 0xFFFFFFFFu;
    return ::inet_addr(text);
}

}  // extern "C"
