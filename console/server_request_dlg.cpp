#include "console/server_request_dlg.h"

#include "console/console_strings.h"
#include "console/request_dialog_tables.h"
#include "console/server_errors.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/message_box.h"

namespace console {

namespace ui = platform::ui;

namespace {

constexpr char kMessageWindowClass[] = "Vtl-ServerRequest";
constexpr std::uint32_t kErrorProcessingRequest = 21;
constexpr std::uint32_t kRetryingText = 1053;

}  // namespace

// The message window's procedure: timer 1 and message 1225 to the dialog in slot 0.
struct RequestDialogWindowProc {
    static ui::LRESULT Proc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wparam, ui::LPARAM lparam) {
        auto* dialog = reinterpret_cast<CServerRequestDlg*>(ui::GetWindowSlot(hwnd, 0));
        if (dialog != nullptr) {
            if (message == ui::WM_TIMER && wparam == kRequestTimerId) {
                dialog->OnTimer();
                return 0;
            }
            if (message == kRequestDoneMessage) {
                dialog->OnRequestDone(static_cast<int>(wparam));
                return 0;
            }
        }
        return ui::DefWindowProc(hwnd, message, wparam, lparam);
    }

    static void Register() {
        ui::WNDCLASS wc;
        wc.lpfnWndProc = &Proc;
        wc.window_slots = 1;
        wc.lpszClassName = kMessageWindowClass;
        ui::RegisterClass(wc);  // false after the first time: the class stays for the process
    }
};

CServerRequestDlg::CServerRequestDlg(int template_id) : template_id_(template_id) {}

CServerRequestDlg::~CServerRequestDlg() {
    if (message_window_ != nullptr) ui::DestroyWindow(message_window_);
}

void CServerRequestDlg::SetSocket(std::unique_ptr<CServerSocket> socket) { socket_ = std::move(socket); }

int CServerRequestDlg::RunModal() {
    window_ = MakeRequestWindow(RequestDialogTable(template_id_));
    if (!window_) return -1;
    RequestDialogWindowProc::Register();
    message_window_ = ui::CreateWindow(kMessageWindowClass, "", 0, 0, 0, 0, 0, nullptr, 0);
    if (message_window_ == nullptr) {
        window_.reset();
        return -1;
    }
    ui::SetWindowSlot(message_window_, 0, reinterpret_cast<ui::LPARAM>(this));
    hidden_ = true;
    attempt_running_ = false;
    ended_ = false;
    window_->on_command = [this](int id) { OnCommand(id); };
    const int code = window_->RunModalHidden([this] { OnInitDialog(); });
    StopTimer();
    SetWaitCursor(false);
    ui::DestroyWindow(message_window_);
    message_window_ = nullptr;
    window_.reset();
    return code;
}

void CServerRequestDlg::Restart() {
    if (socket_) socket_->Reset();
}

void CServerRequestDlg::OnInitDialog() {
    hidden_ = true;
    if (!socket_) {
        EndDialog(ui::IDCANCEL);
        return;
    }
    if (socket_->Connect()) {
        attempt_running_ = true;
        if (show_delay_ > 0) {
            SetWaitCursor(true);
            StartTimer(show_delay_);
        } else {
            ShowWindow();
        }
        return;
    }
    // The socket has reported the error (1225); the login's report arrives at once and may have
    // ended the dialog already.
    if (ended_) return;
    if (retry_interval_ > 0) {
        attempt_running_ = false;
        ShowWindow();
        StartTimer(retry_interval_);
    }
    // Without a retry interval the dialog stays hidden: the error's box asks what to do.
}

void CServerRequestDlg::OnCommand(int id) {
    if (id != ui::IDCANCEL) return;
    if (socket_) socket_->Cancel();
    EndDialog(ui::IDCANCEL);
}

void CServerRequestDlg::OnTimer() {
    if (ended_) return;
    if (hidden_) {
        StopTimer();
        SetWaitCursor(false);
        ShowWindow();
        if (retry_interval_ > 0) {
            attempt_running_ = false;
            StartTimer(retry_interval_);
        }
        return;
    }
    if (attempt_running_) return;  // a tick while an attempt runs waits for the next one
    Restart();
    attempt_running_ = true;
    SetStatusText(ConsoleString(kRetryingText));
    socket_->Connect();
}

void CServerRequestDlg::OnRequestDone(int code) {
    if (ended_) return;
    attempt_running_ = false;
    switch (code) {
        case kResultSuccess:
            EndDialog(ui::IDOK);
            return;
        case kResultPasswordInvalid: {
            StopTimer();
            const int button = ErrorBox(code);
            EndDialog(button == ui::IDRETRY ? ui::IDRETRY : ui::IDCANCEL);
            return;
        }
        case kResultCancelled:
            return;  // the cancel ends the dialog itself
        default:
            break;
    }
    if (retry_interval_ > 0) {
        SetStatusText(GetServerErrorText(code));
        return;
    }
    if (ErrorBox(code) != ui::IDRETRY) {
        EndDialog(ui::IDCANCEL);
        return;
    }
    Restart();
    attempt_running_ = true;
    if (hidden_ && !timer_running_) {
        // The first attempt failed at once: the show delay starts with this one.
        SetWaitCursor(true);
        StartTimer(show_delay_);
    }
    socket_->Connect();
}

void CServerRequestDlg::EndDialog(int code) {
    if (ended_) return;
    ended_ = true;
    StopTimer();
    SetWaitCursor(false);
    if (window_) window_->End(code);
}

void CServerRequestDlg::SetStatusText(std::string_view text) {
    if (window_ && window_->HasControl(kStatusTextId)) window_->SetControlText(kStatusTextId, text);
}

void CServerRequestDlg::StartTimer(ui::UINT ms) {
    if (message_window_ == nullptr) return;
    ui::SetTimer(message_window_, kRequestTimerId, ms);
    timer_running_ = true;
}

void CServerRequestDlg::StopTimer() {
    if (timer_running_ && message_window_ != nullptr) ui::KillTimer(message_window_, kRequestTimerId);
    timer_running_ = false;
}

void CServerRequestDlg::ShowWindow() {
    hidden_ = false;
    SetWaitCursor(false);
    if (window_) window_->Show();
}

void CServerRequestDlg::SetWaitCursor(bool on) {
    if (on == wait_cursor_ || !window_) return;
    wait_cursor_ = on;
    window_->SetWaitCursor(on);
}

int CServerRequestDlg::ErrorBox(int code) {
    // The box shows over a hidden dialog too; the wait cursor gives way to it meanwhile.
    const bool waiting = wait_cursor_;
    SetWaitCursor(false);
    const int button = ui::MessageBox(ConsoleStringWith(kErrorProcessingRequest, GetServerErrorText(code)), "",
                                      ui::MB_RETRYCANCEL | ui::MB_ICONEXCLAMATION);
    if (waiting && hidden_ && !ended_) SetWaitCursor(true);
    return button;
}

}  // namespace console
