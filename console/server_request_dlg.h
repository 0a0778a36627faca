#pragma once
// CServerRequestDlg: the modal "Contacting Server..." dialog that runs one request socket. It
// keeps the user waiting, hidden for its first two seconds (with the wait cursor), retries the
// connection every retry interval when it has one, shows errors with Retry and Cancel, and returns
// when the request has ended.
//
// The socket reports the request's end to the dialog as message 1225 (wParam the result) to the
// dialog's message window, a hidden core window of the console's own class that also carries the
// dialog's timer 1: the same on the wx host and in the headless host of tests.
//
//   RunModal: 1 (IDOK) the request succeeded; 2 (IDCANCEL) cancelled or given up; 4 (IDRETRY)
//   the user asked to try a refused password again; -1 the dialog could not be made.

#include <cstdint>
#include <memory>

#include "console/request_window.h"
#include "console/server_socket.h"
#include "platform/ui/ui_types.h"

namespace console {

// The request's result to its dialog (WM_USER + 201), wParam the result code.
inline constexpr platform::ui::UINT kRequestDoneMessage = 1225;
inline constexpr platform::ui::UINT_PTR kRequestTimerId = 1;
inline constexpr platform::ui::UINT kDefaultShowDelayMs = 2000;

class CServerRequestDlg {
public:
    // `template_id`: 191, or 199 for the login.
    explicit CServerRequestDlg(int template_id);
    virtual ~CServerRequestDlg();
    CServerRequestDlg(const CServerRequestDlg&) = delete;
    CServerRequestDlg& operator=(const CServerRequestDlg&) = delete;

    int RunModal();
    // Ready for another attempt: the socket forgets its reply and connection.
    virtual void Restart();

    // The request socket; the dialog owns it (a new one replaces and frees the one before).
    void SetSocket(std::unique_ptr<CServerSocket> socket);
    CServerSocket* Socket() const { return socket_.get(); }

    // 0: no automatic retry (errors get the Retry/Cancel box).
    void SetRetryInterval(platform::ui::UINT ms) { retry_interval_ = ms; }
    platform::ui::UINT RetryInterval() const { return retry_interval_; }
    void SetShowDelay(platform::ui::UINT ms) { show_delay_ = ms; }

    // Where the socket sends its result while the dialog runs; null otherwise.
    platform::ui::HWND MessageWindow() const { return message_window_; }
    // The window while the dialog runs; null otherwise.
    RequestWindow* Window() const { return window_.get(); }
    bool Hidden() const { return hidden_; }
    int TemplateId() const { return template_id_; }

protected:
    virtual void OnInitDialog();
    // A button of the window (Cancel, 2).
    virtual void OnCommand(int id);
    void OnTimer();
    void OnRequestDone(int code);

    void EndDialog(int code);
    void SetStatusText(std::string_view text);

private:
    friend struct RequestDialogWindowProc;
    void StartTimer(platform::ui::UINT ms);
    void StopTimer();
    void ShowWindow();
    void SetWaitCursor(bool on);
    // The Retry/Cancel box with the code's text (string 21).
    int ErrorBox(int code);

    int template_id_;
    std::unique_ptr<CServerSocket> socket_;
    std::unique_ptr<RequestWindow> window_;
    platform::ui::HWND message_window_ = nullptr;
    bool timer_running_ = false;
    platform::ui::UINT show_delay_ = kDefaultShowDelayMs;
    platform::ui::UINT retry_interval_ = 0;
    bool hidden_ = true;
    bool attempt_running_ = false;
    bool wait_cursor_ = false;
    bool ended_ = false;
};

}  // namespace console
