#pragma once
// An interface as a client binds to it: its 16-byte identifier (in the order the text form
// writes its digits) and its version. A server accepts a bind when the identifier is the same,
// the major versions are equal and the client's minor version is not above the server's.

#include <array>
#include <cstdint>

namespace platform::rpc {

struct InterfaceId {
    std::array<std::uint8_t, 16> uuid{};
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    friend bool operator==(const InterfaceId&, const InterfaceId&) = default;
};

inline bool ServerAccepts(const InterfaceId& served, const InterfaceId& asked) {
    return served.uuid == asked.uuid && served.major == asked.major && asked.minor <= served.minor;
}

}  // namespace platform::rpc
