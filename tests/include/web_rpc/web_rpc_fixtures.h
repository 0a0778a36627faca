#pragma once
// The marshalled bytes of WebReportRpc calls, written out field by field from the interface's
// table: texts as u32 size with the NUL, the bytes, the NUL; longs as i32; the page as 256 bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web_rpc_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// Login: client "host-1", password "pw", CmdID 5.
inline const Bytes kLoginIn = Bytes{0x07, 0, 0, 0} + Raw("host-1") + Bytes{0} +
                              Bytes{0x03, 0, 0, 0} + Raw("pw") + Bytes{0} + Bytes{0x05, 0, 0, 0};
// Logout, ping and site look-up: one text, "host-1".
inline const Bytes kTextIn = Bytes{0x07, 0, 0, 0} + Raw("host-1") + Bytes{0};
// Run request: "1 -3600:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0", client "h".
inline const Bytes kRunRequestIn = Bytes{0x2e, 0, 0, 0} +
                                   Raw("1 -3600:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0") +
                                   Bytes{0} + Bytes{0x02, 0, 0, 0} + Raw("h") + Bytes{0};
// Report form: form 27, client "h".
inline const Bytes kReportFormIn = Bytes{0x1b, 0, 0, 0} + Bytes{0x02, 0, 0, 0} + Raw("h") + Bytes{0};

// The page "/r/tmp/vtl00A1.TMP" and result 2.
inline Bytes PageOut(std::string_view path, std::int32_t result) {
    Bytes out = Raw(path);
    out.resize(256, 0);
    return out + Le32(static_cast<std::uint32_t>(result));
}

}  // namespace web_rpc_test
