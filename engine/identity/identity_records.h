#pragma once
// The rows of the three identity tables as the engine holds them, and the rules for the names in
// their fixed fields. A name read from storage may fill its field without a NUL (a corrupt row);
// every reader goes through RowName, which never reads past the field.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr size_t kNodeNameField = 40;  // machine and site names: at most 39 characters
inline constexpr size_t kUserNameField = 16;  // user names: at most 15 characters

struct RemoteRecord {
    char name[kNodeNameField];
    uint32_t address;  // IPv4, network byte order; 0 = news group, 127 = known by name only
};

struct MachineRecord {
    char name[kNodeNameField];
    uint32_t ip_address;  // network byte order
    uint8_t mac[6];
    uint32_t ipx_network;
    uint32_t last_user;  // user number
    int16_t source;      // low nibble: machine-name level, next nibble: user-name level
};

struct UserRecord {
    char name[kUserNameField];
};

// Address values of a RemoteRecord that are not addresses.
inline constexpr uint32_t kNewsGroupAddress = 0;
inline constexpr uint32_t kNameOnlyAddress = 127;

// The address a site is rated by: none for a site known by name only, which is rated by its name.
constexpr uint32_t RatingAddress(uint32_t address) {
    return address == kNameOnlyAddress ? 0 : address;
}

// The name in a field: up to its NUL, or the whole field when it has none.
template <size_t N>
std::string_view RowName(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string_view(field, n);
}

// Whether the field holds its NUL (a stored name that fills the field without one is corrupt).
template <size_t N>
bool HasTerminator(const char (&field)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (field[i] == '\0') return true;
    return false;
}

// Writes `name` into a field, cut to the field's size less one, the rest zero.
void SetFieldName(char* field, size_t field_size, std::string_view name);
template <size_t N>
void SetRowName(char (&field)[N], std::string_view name) {
    SetFieldName(field, N, name);
}

// `name` up to its NUL, cut to `max_chars` characters.
std::string_view CutName(std::string_view name, size_t max_chars);

// Whether two names are the same name: compared without regard to ASCII case, each cut to 39
// characters and without one trailing dot, as their NameKeys are built.
bool SameName(std::string_view a, std::string_view b);

// ASCII case-insensitive equality of two texts as they stand.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Machine-name and user-name levels of a source byte.
constexpr int MachineLevel(int16_t source) { return source & 0x0F; }
constexpr int UserLevel(int16_t source) { return (source >> 4) & 0x0F; }
constexpr int16_t SourceByte(int user_level, int machine_level) {
    return static_cast<int16_t>(((user_level & 0x0F) << 4) | (machine_level & 0x0F));
}

}  // namespace engine
