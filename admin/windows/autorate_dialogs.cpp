#include "admin/windows/autorate_dialogs.h"

#include "admin/help_context.h"
#include "admin/windows/data_exchange.h"
#include "admin/windows/dialog_table.h"
#include "controls/validate_edit.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/wx_frame.h"

namespace admin {

namespace {
constexpr int IDC_AUTORATE_HELP = 57670;
}  // namespace

platform::ui::DialogTemplate SiteSelectDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_SITE_SELECT;
    table.caption = "Select Sites to Rate";
    table.cx = 262;
    table.cy = 166;
    AddControl(table, ControlKind::kGroupBox, "Rate Sites Detected in", IDC_STATIC, 7, 7, 190, 78);
    AddControl(table, ControlKind::kRadioButton, "Last &Day", IDC_LAST_DAY, 15, 22, 72, 10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kRadioButton, "Last &Week", IDC_LAST_WEEK, 15, 36, 72, 10);
    AddControl(table, ControlKind::kRadioButton, "Last &Month", IDC_LAST_MONTH, 15, 50, 72, 10);
    AddControl(table, ControlKind::kRadioButton, "Specific &Range", IDC_SPECIFIC_RANGE, 15, 64, 72, 10);
    AddControl(table, ControlKind::kStatic, "&Since", IDC_STATIC, 92, 18, 40, 8);
    platform::ui::ControlTemplate& since =
        AddControl(table, ControlKind::kClass, "", IDC_SINCE_DATE, 92, 28, 98, 13, platform::ui::kGroupStart);
    since.class_name = controls::kValidateDateClass;
    AddControl(table, ControlKind::kStatic, "&Until", IDC_STATIC, 92, 46, 40, 8);
    platform::ui::ControlTemplate& until =
        AddControl(table, ControlKind::kClass, "", IDC_UNTIL_DATE, 92, 56, 98, 13, platform::ui::kGroupStart);
    until.class_name = controls::kValidateDateClass;
    AddControl(table, ControlKind::kGroupBox, "Traffic Type", IDC_STATIC, 7, 90, 190, 52);
    AddControl(table, ControlKind::kRadioButton, "Rate &All Sites", IDC_RATE_ALL, 15, 103, 100, 10,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kRadioButton, "Rate Specific &Category", IDC_RATE_CATEGORY, 15, 117, 100, 10);
    AddControl(table, ControlKind::kComboBox, "", IDC_CATEGORY_LIST, 118, 115, 72, 80,
               platform::ui::kGroupStart | platform::ui::kVerticalScroll);
    AddControl(table, ControlKind::kCheckBox, "Send &new sites to Vantrel", IDC_SEND_NEW_SITES, 7, 148, 120, 10,
               platform::ui::kGroupStart | platform::ui::kDisabled);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 205, 7, 50, 14, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 205, 25, 50, 14);
    AddControl(table, ControlKind::kButton, "&Help", IDC_AUTORATE_HELP, 205, 43, 50, 14);
    return table;
}

platform::ui::DialogTemplate AutoRateDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_AUTORATE;
    table.caption = "Rating Sites";
    table.cx = 200;
    table.cy = 66;
    AddControl(table, ControlKind::kStatic, "", IDC_AUTORATE_STATUS, 10, 10, 180, 26);
    AddControl(table, ControlKind::kDefaultButton, "Cancel", platform::ui::IDCANCEL, 75, 44, 50, 14,
               platform::ui::kGroupStart);
    return table;
}

CSiteSelectDlg::CSiteSelectDlg(std::string settings_path, wxWindow* owner)
    : settings_path_(std::move(settings_path)), dialog_(SiteSelectDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog& d) {
        int selected = -1;
        for (const AutoRateCategory& entry : LoadAutoRateCategories(settings_path_, &selected)) {
            const int index = d.AddItem(IDC_CATEGORY_LIST, entry.name, static_cast<std::intptr_t>(entry.number));
            if (static_cast<int>(entry.number) == selected) d.SetSelection(IDC_CATEGORY_LIST, index);
        }
        DoDataExchange(false);
        EnableFields();
    };
    dialog_.on_command = [this](platform::ui::Dialog&, int id) {
        switch (id) {
            case IDC_LAST_DAY:
            case IDC_LAST_WEEK:
            case IDC_LAST_MONTH:
            case IDC_SPECIFIC_RANGE:
            case IDC_RATE_ALL:
            case IDC_RATE_CATEGORY: EnableFields(); break;
            case IDC_AUTORATE_HELP:
                platform::ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_SITE_SELECT, HELP_CONTEXT));
                break;
            default: break;
        }
    };
    dialog_.on_ok = [this](platform::ui::Dialog& d) {
        DoDataExchange(true);
        if (until < since) return d.ValidationFailed(IDC_SINCE_DATE, "Since Data must be before Until Date.");
        return true;
    };
}

void CSiteSelectDlg::DoDataExchange(bool save) {
    const Exchange exchange = save ? Exchange::kSave : Exchange::kLoad;
    if (save) {
        range = dialog_.GetRadioIndex(IDC_LAST_DAY);
        traffic = dialog_.GetRadioIndex(IDC_RATE_ALL);
    } else {
        dialog_.SetRadioIndex(IDC_LAST_DAY, range);
        dialog_.SetRadioIndex(IDC_RATE_ALL, traffic);
    }
    DDX_ValidateDate(dialog_, exchange, IDC_SINCE_DATE, since);
    DDX_ValidateDate(dialog_, exchange, IDC_UNTIL_DATE, until);
    DDX_ComboItemData(dialog_, exchange, IDC_CATEGORY_LIST, category);
}

void CSiteSelectDlg::EnableFields() {
    const bool dates = dialog_.GetCheck(IDC_SPECIFIC_RANGE) == 1;
    dialog_.Enable(IDC_SINCE_DATE, dates);
    dialog_.Enable(IDC_UNTIL_DATE, dates);
    dialog_.Enable(IDC_CATEGORY_LIST, dialog_.GetCheck(IDC_RATE_CATEGORY) == 1);
}

AutoRateChoice CSiteSelectDlg::Choice() const {
    AutoRateChoice choice;
    choice.range = range >= 0 && range <= 3 ? static_cast<AutoRateRange>(range) : AutoRateRange::kLastDay;
    choice.since = since;
    choice.until = until;
    // No category chosen rates the sites without one, as "Rate All Sites" does.
    choice.one_category = traffic == 1 && category >= 0;
    choice.category = choice.one_category ? static_cast<uint32_t>(category) : 0;
    return choice;
}

CAutoRateDlg::CAutoRateDlg(MonitorControl& monitor, console::ReportParams request, std::string directory,
                           wxWindow* owner)
    : monitor_(monitor),
      dialog_(AutoRateDialogTable(), owner),
      run_(std::make_unique<AutoRateRun>(*this, std::move(request), std::move(directory))) {
    dialog_.SetCancelKeepsOpen(true);
    dialog_.on_cancel = [this](platform::ui::Dialog&) { run_->Cancel(); };
    dialog_.on_timer = [this](platform::ui::Dialog&, int id) {
        if (id == kAutoRateTimerId) run_->OnTimer();
    };
}

CAutoRateDlg::~CAutoRateDlg() { run_.reset(); }

bool CAutoRateDlg::Create() { return dialog_.Create(); }

void CAutoRateDlg::Start() {
    dialog_.Show(true);
    run_->Open();
}

void CAutoRateDlg::SetStatus(const std::string& text) {
    if (!gone_) dialog_.SetText(IDC_AUTORATE_STATUS, text);
}

void CAutoRateDlg::StartTimer() { dialog_.SetTimer(kAutoRateTimerId, kAutoRateTimerMs); }

void CAutoRateDlg::StopTimer() { dialog_.KillTimer(kAutoRateTimerId); }

void CAutoRateDlg::CloseWindow() {
    gone_ = true;
    dialog_.Show(false);
}

void CAutoRateDlg::ShowFinished() { dialog_.SetText(platform::ui::IDCANCEL, "OK"); }

void CAutoRateDlg::StartMonitor() {
    platform::ui::MainFrame::WaitCursor wait;
    monitor_.StartMonitor();
}

void CAutoRateDlg::StopMonitor() {
    platform::ui::MainFrame::WaitCursor wait;
    monitor_.StopMonitor();
}

}  // namespace admin
