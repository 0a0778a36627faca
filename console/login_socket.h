#pragma once
// The login: CLoginSocket sends the password's digest with the Login request and reads whether
// the password gives full access or one user group's; CConnectDlg (dialog 199) runs one attempt.
//
// The socket keeps the password's digest only, never its text: the text is reduced to its digest
// before the socket is made, and nothing of it is logged or shown.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/server_request_dlg.h"
#include "console/server_socket.h"
#include "include/password/password_digest.h"

namespace console {

// The group the server answers for the administrator's password.
inline constexpr std::uint32_t kFullAccessGroup = 0xFFFFFFFF;

// The Login data after its code: the first digest (low word, then high word, little-endian), the
// second digest the same way, and `value` little-endian: 20 bytes.
std::vector<std::uint8_t> LoginRequestData(const password::Digest& first, const password::Digest& second,
                                           std::uint32_t value);

// How a login reply frame (or the end of the connection: no data) ends the login: the result, and
// with result 0 the group the server answered.
struct LoginReply {
    int result = 0;
    std::optional<std::uint32_t> group;
};
// Nothing (an empty frame or the close before any result): 11. "Error" and a hexadecimal number
// after its 6th character: that number (4 when the reply is shorter than 7 bytes or the number is
// 0). Exactly 4 bytes: result 0 with the little-endian group. Anything else: 12.
LoginReply ReadLoginReply(const char* data, unsigned length);

// Takes a login's group: `LoginGroup` (0 for full access) and the session state of a first login
// (2 for full access, 3 for a group's).
void TakeLoginGroup(std::uint32_t group);

class CLoginSocket : public CServerSocket {
public:
    // `owner` gets the result (message 1225, sent) while it runs.
    CLoginSocket(CServerRequestDlg* owner, const password::Digest& first, const password::Digest& second,
                 std::uint32_t value = 1);
    void Reset() override;

protected:
    void OnDone(int code) override;
    RequestBody BuildRequest() override;
    bool OnReply(const char* data, unsigned length, bool more) override;

private:
    CServerRequestDlg* owner_;
    password::Digest first_;
    password::Digest second_;
    std::uint32_t value_;
    bool reported_ = false;
};

// Dialog 199: one login attempt with the retry interval its caller sets (10000 ms at start-up).
class CConnectDlg : public CServerRequestDlg {
public:
    CConnectDlg();
    // Runs one attempt with `password` (null: the empty password): 1 (IDOK) logged in; 2
    // (IDCANCEL) cancelled or the server changed; 4 (IDRETRY) the password was refused and the
    // user chose Retry; otherwise RunModal's result.
    int Run(const char* password);

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
};

}  // namespace console
