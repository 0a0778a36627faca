#pragma once
// libvtlsetup.so: what the installation program asks of the system while it sets it up, by name
// and with C linkage. Texts are 8-bit and end with a zero byte; output buffers belong to the
// caller, who must give at least:
//   EncryptPwd: 253 bytes (a scramble text of at most 252 characters and its end),
//   DecryptPwd: 64 bytes (a password of at most 63 characters and its end),
//   NumToIP:    16 bytes (a dotted address of at most 15 characters and its end).
// Load it by name: its `sysinfo` is not the C library's, and a program linked with it would call
// this one in place of the C library's own.

#include <cstdint>

extern "C" {

inline constexpr int kEncryptPwdBufferSize = 253;
inline constexpr int kDecryptPwdBufferSize = 64;
inline constexpr int kNumToIpBufferSize = 16;

// Stores the number of processors available in `*processors`; returns 0. `unused` is not read.
int sysinfo(std::uint32_t unused, std::int32_t* processors);

// The scramble text of `password` under `key` (empty for an empty key) into `out`; returns 1.
int EncryptPwd(const char* key, const char* password, char* out);

// The password of a scramble text under `key` into `out` (a text that is no scramble text comes
// back as it stands, cut to 63 characters); returns 1.
int DecryptPwd(const char* key, const char* scrambled, char* out);

// The text as an unsigned hexadecimal number: leading blanks skipped, "0x" accepted, reading stops
// at the first other character; 0 without a digit, 0xFFFFFFFF beyond 32 bits.
std::uint32_t HexToNum(const char* text);

// The dotted text of an IPv4 address given in network byte order; 1, or 0 when none was made.
int NumToIP(std::uint32_t address, char* out);

// The dotted text's address in network byte order (the first number in the first byte);
// 0xFFFFFFFF for a text that is not an address.
std::uint32_t IPToNum(const char* text);

}  // extern "C"
