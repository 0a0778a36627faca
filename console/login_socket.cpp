#include "console/login_socket.h"

#include <new>

#include "console/console_state.h"
#include "console/console_strings.h"
#include "console/request_dialog_tables.h"
#include "console/server_errors.h"
#include "console/server_location_page.h"
#include "console/server_session.h"
#include "include/console/console_request.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/message_box.h"

namespace console {

namespace ui = platform::ui;

namespace {

constexpr std::uint32_t kErrorProcessingRequest = 21;
constexpr std::uint32_t kWaitingForServiceText = 1038;
constexpr unsigned kErrorNumberOffset = 6;  // behind "Error:"

void AppendU32Le(std::vector<std::uint8_t>* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<std::uint8_t> LoginRequestData(const password::Digest& first, const password::Digest& second,
                                           std::uint32_t value) {
    std::vector<std::uint8_t> data;
    data.reserve(20);
    AppendU32Le(&data, first.low);
    AppendU32Le(&data, first.high);
    AppendU32Le(&data, second.low);
    AppendU32Le(&data, second.high);
    AppendU32Le(&data, value);
    return data;
}

LoginReply ReadLoginReply(const char* data, unsigned length) {
    if (data == nullptr || length == 0) return {kResultConnectionLost, {}};
    if (IsErrorReply(data, length)) {
        std::uint32_t number = 0;
        for (unsigned i = kErrorNumberOffset; i < length && HexDigit(data[i]) >= 0; ++i) {
            number = number << 4 | static_cast<std::uint32_t>(HexDigit(data[i]));
        }
        if (length <= kErrorNumberOffset || number == 0) return {kResultServerFailure, {}};
        return {static_cast<int>(number), {}};
    }
    if (length == 4) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(data);
        return {kResultSuccess, std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                    std::uint32_t{b[3]} << 24};
    }
    return {kResultBadFormat, {}};
}

void TakeLoginGroup(std::uint32_t group) {
    const bool full_access = group == kFullAccessGroup;
    TheConsoleState().LoginGroup = full_access ? 0 : group;
    ServerSession().TakeLogin(full_access ? kSessionFullAccess : kSessionRestricted);
}

CLoginSocket::CLoginSocket(CServerRequestDlg* owner, const password::Digest& first, const password::Digest& second,
                           std::uint32_t value)
    : owner_(owner), first_(first), second_(second), value_(value) {}

void CLoginSocket::Reset() {
    reported_ = false;
    CServerSocket::Reset();
}

void CLoginSocket::OnDone(int code) {
    if (reported_) return;
    reported_ = true;
    CServerSocket::OnDone(code);
    if (owner_ != nullptr && owner_->MessageWindow() != nullptr) {
        ui::SendMessage(owner_->MessageWindow(), kRequestDoneMessage, static_cast<ui::WPARAM>(code), 0);
    }
}

RequestBody CLoginSocket::BuildRequest() {
    return {RequestCode(ConsoleRequest::Login), LoginRequestData(first_, second_, value_)};
}

bool CLoginSocket::OnReply(const char* data, unsigned length, bool) {
    if (reported_) return true;
    const LoginReply reply = ReadLoginReply(data, length);
    if (reply.result == kResultSuccess && reply.group) TakeLoginGroup(*reply.group);
    OnDone(reply.result);
    return false;
}

CConnectDlg::CConnectDlg() : CServerRequestDlg(kConnectDialogId) {}

int CConnectDlg::Run(const char* password) {
    const password::Digest digest = password::PasswordDigest(password);
    for (;;) {
        std::unique_ptr<CServerSocket> socket(new (std::nothrow) CLoginSocket(this, digest, digest, 1));
        if (socket) {
            SetSocket(std::move(socket));
            break;
        }
        const int button = ui::MessageBox(
            ConsoleStringWith(kErrorProcessingRequest, GetServerErrorText(kResultOutOfMemory)), "",
            ui::MB_RETRYCANCEL | ui::MB_ICONEXCLAMATION);
        if (button != ui::IDRETRY) return ui::IDCANCEL;
    }
    return RunModal();
}

void CConnectDlg::OnInitDialog() {
    const ConsoleState& state = TheConsoleState();
    if (state.serviceJustStarted) Window()->SetControlText(kContactTextId, ConsoleString(kWaitingForServiceText));
    Window()->EnableControl(kServerButtonId, (state.components & kStandAloneComponent) == 0);
    CServerRequestDlg::OnInitDialog();
}

void CConnectDlg::OnCommand(int id) {
    if (id != kServerButtonId) {
        CServerRequestDlg::OnCommand(id);
        return;
    }
    if (!OpenServerLocationPage()) return;
    // The new server takes effect at the next start: this one ends.
    if (Socket() != nullptr) Socket()->Cancel();
    EndDialog(ui::IDCANCEL);
}

}  // namespace console
