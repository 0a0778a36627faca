#include "platform/scm/service_status.h"

namespace platform::scm {
namespace {

void PutLe32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

}  // namespace

std::array<std::uint8_t, kServiceStatusSize> WriteServiceStatus(const ServiceStatus& s) {
    std::array<std::uint8_t, kServiceStatusSize> out{};
    const std::uint32_t fields[7] = {s.service_type,     s.current_state,
                                     s.controls_accepted, s.win32_exit_code,
                                     s.service_specific_exit_code, s.check_point, s.wait_hint};
    static_assert(sizeof(fields) == kServiceStatusSize);
    for (int i = 0; i < 7; ++i) PutLe32(out.data() + 4 * i, fields[i]);
    return out;
}

ServiceStatus ReadServiceStatus(const std::uint8_t* b) {
    ServiceStatus s;
    s.service_type = GetLe32(b);
    s.current_state = GetLe32(b + 4);
    s.controls_accepted = GetLe32(b + 8);
    s.win32_exit_code = GetLe32(b + 12);
    s.service_specific_exit_code = GetLe32(b + 16);
    s.check_point = GetLe32(b + 20);
    s.wait_hint = GetLe32(b + 24);
    return s;
}

}  // namespace platform::scm
