#pragma once
// AutoRate's two windows: the Select Sites dialog (dialog 143), which chooses the time span and
// the sites (every site without a category, or one category), and the modeless Rating Sites
// window (dialog 142), which only shows the status of its AutoRateRun and hands it the socket
// events, the timer and the Cancel button.

#include <cstdint>
#include <memory>
#include <string>

#include "admin/autorate_request.h"
#include "admin/autorate_run.h"
#include "admin/monitor_control.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_SITE_SELECT = 143;
inline constexpr int IDC_SINCE_DATE = 1007;
inline constexpr int IDC_LAST_DAY = 1009;
inline constexpr int IDC_LAST_WEEK = 1010;
inline constexpr int IDC_LAST_MONTH = 1011;
inline constexpr int IDC_SPECIFIC_RANGE = 1014;
inline constexpr int IDC_UNTIL_DATE = 1015;
inline constexpr int IDC_RATE_ALL = 1016;
inline constexpr int IDC_RATE_CATEGORY = 1020;
inline constexpr int IDC_CATEGORY_LIST = 1021;
inline constexpr int IDC_SEND_NEW_SITES = 1044;

inline constexpr int IDD_AUTORATE = 142;
inline constexpr int IDC_AUTORATE_STATUS = 1026;

platform::ui::DialogTemplate SiteSelectDialogTable();
platform::ui::DialogTemplate AutoRateDialogTable();

class CSiteSelectDlg {
public:
    // `settings_path` is vtldata.ini, whose [Categories] fill the category list.
    CSiteSelectDlg(std::string settings_path, wxWindow* owner = nullptr);

    int range = 0;  // the AutoRateRange radio
    int64_t since = 0;  // 0: the time the dialog opens
    int64_t until = 0;
    int traffic = 0;  // 0 every site without a category, 1 one category
    std::intptr_t category = -1;

    // The choice after OK.
    AutoRateChoice Choice() const;

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    void DoDataExchange(bool save);
    void EnableFields();

    std::string settings_path_;
    platform::ui::Dialog dialog_;
};

class CAutoRateDlg : public AutoRateHost {
public:
    CAutoRateDlg(MonitorControl& monitor, console::ReportParams request, std::string directory,
                 wxWindow* owner = nullptr);
    ~CAutoRateDlg() override;

    // Makes the window (hidden); false when it cannot be made.
    bool Create();
    // Opens the run and shows the window.
    void Start();
    // While the window is there, one unit of the run's idle work; whether more is waiting.
    bool OnIdleStep() { return run_->OnIdleStep(); }
    bool WindowGone() const { return gone_; }

    AutoRateRun& Run() { return *run_; }
    platform::ui::Dialog& dialog() { return dialog_; }

    void SetStatus(const std::string& text) override;
    void StartTimer() override;
    void StopTimer() override;
    void CloseWindow() override;
    void ShowFinished() override;
    void StartMonitor() override;
    void StopMonitor() override;

private:
    MonitorControl& monitor_;
    platform::ui::Dialog dialog_;
    bool gone_ = false;
    // Last: it goes first, while the window it may still restart the monitor through is here.
    std::unique_ptr<AutoRateRun> run_;
};

}  // namespace admin
