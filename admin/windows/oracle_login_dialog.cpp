#include "admin/windows/oracle_login_dialog.h"

#include "admin/oracle_login.h"
#include "admin/windows/dialog_table.h"

namespace admin {

namespace ui = platform::ui;

ui::DialogTemplate OracleLoginDialogTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_ORACLE_LOGIN;
    table.caption = "Oracle Login";
    table.cx = 250;
    table.cy = 84;
    const struct {
        const char* label;
        int id;
        unsigned style;
        int limit;
    } rows[] = {{"Login &User:", IDC_ORACLE_USER, 0, static_cast<int>(kOracleNameChars)},
                {"&Password:", IDC_ORACLE_PASSWORD, ui::kPassword, static_cast<int>(kOraclePasswordChars)},
                {"&Confirm Password:", IDC_ORACLE_CONFIRM, ui::kPassword, static_cast<int>(kOraclePasswordChars)},
                {"&Service Name:", IDC_ORACLE_SERVER, 0, static_cast<int>(kOracleNameChars)}};
    int y = 9;
    for (const auto& row : rows) {
        AddControl(table, ControlKind::kStatic, row.label, IDC_STATIC, 7, y + 2, 68, 8);
        AddControl(table, ControlKind::kEdit, "", row.id, 78, y, 106, 13, ui::kGroupStart | row.style).limit = row.limit;
        y += 18;
    }
    AddControl(table, ControlKind::kDefaultButton, "OK", ui::IDOK, 193, 9, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", ui::IDCANCEL, 193, 27, 50, 14);
    return table;
}

COracleLoginDlg::COracleLoginDlg(std::string settings_file, wxWindow* owner)
    : settings_file_(std::move(settings_file)), dialog_(OracleLoginDialogTable(), owner) {
    dialog_.on_init = [this](ui::Dialog& d) {
        OracleLoginFields fields;
        ReadOracleLogin(settings_file_, &fields);
        d.SetText(IDC_ORACLE_USER, fields.user);
        d.SetText(IDC_ORACLE_PASSWORD, fields.password);
        d.SetText(IDC_ORACLE_CONFIRM, fields.confirm);
        d.SetText(IDC_ORACLE_SERVER, fields.server);
    };
    dialog_.on_ok = [this](ui::Dialog& d) {
        OracleLoginFields fields;
        fields.user = d.GetText(IDC_ORACLE_USER);
        fields.password = d.GetText(IDC_ORACLE_PASSWORD);
        fields.confirm = d.GetText(IDC_ORACLE_CONFIRM);
        fields.server = d.GetText(IDC_ORACLE_SERVER);
        return SaveOracleLogin(fields, settings_file_);
    };
}

}  // namespace admin
