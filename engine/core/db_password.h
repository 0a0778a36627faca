#pragma once
// Whether a password opens the statistics file, from the file's header: the digest of the
// database password is kept at offset 16 of the 52-byte header "VTLRDBMF ver-04".

#include <cstddef>
#include <cstdint>

namespace engine {

constexpr size_t kStatsHeaderSize = 52;
constexpr char kStatsHeaderText[16] = "VTLRDBMF ver-04";  // with its NUL
constexpr size_t kStatsHeaderDigestOffset = 16;

// A header that is missing, short or of another version counts as holding the empty password's
// digest, which is what a new statistics file gets: only the empty password passes then, instead
// of any password at all.
bool HeaderAcceptsPassword(const uint8_t* header, size_t size, const char* password);

// QsnIsCorrectDBPassword: reads the header of "VTLDBASE.VR" in the current directory (sharing
// reading and writing with the running engine) and applies HeaderAcceptsPassword.
bool IsCorrectDBPassword(const char* password);

}  // namespace engine
