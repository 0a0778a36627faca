#include "admin/windows/network_config_dialog.h"

#include <wx/dialog.h>

#include <string>

#include "admin/admin_strings.h"
#include "admin/subnet_detection.h"
#include "admin/windows/dialog_table.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_listing_window.h"

namespace admin {
namespace {

using platform::ui::ControlKind;

constexpr char kIpConfigurationTitle[] = "IP Configuration";

int AddressFieldId(AddressField field) { return field == AddressField::kAddress ? IDC_IP_ADDRESS : IDC_SUBNET_MASK; }

void FocusFieldSelected(platform::ui::Dialog& d, int id) {
    d.Focus(id);
    d.SetEditSelection(id, 0, -1);
}

// An empty mask field taking the focus starts with "255.255.255." and the caret at its end.
void FillMaskOnFocus(platform::ui::Dialog& d, int id, bool gained) {
    if (id != IDC_SUBNET_MASK || !gained) return;
    if (std::optional<std::string> text = MaskFieldOnFocus(d.GetText(id))) {
        d.SetText(id, *text);
        const int end = static_cast<int>(text->size());
        d.SetEditSelection(id, end, end);
        // The toolkit selects a field's whole text once the focus has arrived, after this notice:
        // put the caret back at the end then, so typing goes on after the three octets.
        if (wxDialog* window = d.Window()) {
            window->CallAfter([&d, id, end] { d.SetEditSelection(id, end, end); });
        }
    }
}

void AddAddressFields(platform::ui::DialogTemplate& table, int x, int y, int label_cx, int edit_cx) {
    AddControl(table, ControlKind::kStatic, "&IP Address", IDC_STATIC, x, y + 2, label_cx, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_IP_ADDRESS, x + label_cx + 4, y, edit_cx, 13,
               platform::ui::kGroupStart)
        .limit = static_cast<int>(kAddressFieldChars);
    AddControl(table, ControlKind::kStatic, "&Subnet Mask", IDC_STATIC, x, y + 20, label_cx, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_SUBNET_MASK, x + label_cx + 4, y + 18, edit_cx, 13,
               platform::ui::kGroupStart)
        .limit = static_cast<int>(kAddressFieldChars);
}

}  // namespace

platform::ui::DialogTemplate NetworkConfigDialogTable() {
    platform::ui::DialogTemplate table;
    table.id = IDD_NETWORK_CONFIG;
    table.caption = "Network Configuration";
    table.cx = 246;
    table.cy = 146;
    AddControl(table, ControlKind::kGroupBox, "IP Configuration", IDC_STATIC, 7, 4, 176, 92);
    AddControl(table, ControlKind::kCheckBox, "Auto &Detect", IDC_AUTO_DETECT, 15, 18, 100, 10,
               platform::ui::kGroupStart);
    AddAddressFields(table, 15, 34, 52, 104);
    AddControl(table, ControlKind::kButton, "&What is my IP?", IDC_WHAT_IS_MY_IP, 15, 74, 76, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "&Advanced...", IDC_ADVANCED, 99, 74, 76, 14);
    AddControl(table, ControlKind::kGroupBox, "IPX Configuration", IDC_STATIC, 7, 100, 176, 40);
    AddControl(table, ControlKind::kStatic, "IPX Address:", IDC_STATIC, 15, 113, 56, 8);
    AddControl(table, ControlKind::kStatic, "Auto Detect", IDC_STATIC, 75, 113, 100, 8);
    AddControl(table, ControlKind::kStatic, "IPX Network:", IDC_STATIC, 15, 126, 56, 8);
    AddControl(table, ControlKind::kStatic, "Auto Detect", IDC_STATIC, 75, 126, 100, 8);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 190, 8, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 190, 26, 50, 14);
    return table;
}

platform::ui::DialogTemplate IpNetworksDialogTable() {
    platform::ui::DialogTemplate table;
    table.id = IDD_IP_NETWORKS;
    table.caption = "Vantrel IP Configuration";
    table.cx = 262;
    table.cy = 150;
    AddAddressFields(table, 7, 8, 52, 84);
    AddControl(table, ControlKind::kButton, "&Add", IDC_ADD_NETWORK, 154, 7, 44, 14, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "&Remove", IDC_REMOVE_NETWORK, 154, 25, 44, 14);
    AddControl(table, ControlKind::kStatic, "&List of IP Networks", IDC_STATIC, 7, 48, 120, 8);
    AddControl(table, ControlKind::kListBox, "", IDC_NETWORK_LIST, 7, 58, 191, 85,
               platform::ui::kGroupStart | platform::ui::kUseTabStops | platform::ui::kVerticalScroll);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 206, 7, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 206, 25, 50, 14);
    return table;
}

void ShowMachineIpConfiguration() {
    std::string text;
    if (!MachineIpConfigurationText(&text)) {
        platform::ui::MessageBox(LoadAdminString(kIdsCannotListInterfaces), LoadAdminString(kIdsProgramTitle),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return;
    }
    platform::ui::ShowListing(kIpConfigurationTitle, text);
}

CIPNetworksDlg::CIPNetworksDlg(std::vector<Subnet> networks, int max, wxWindow* owner)
    : model_(std::move(networks), max), dialog_(IpNetworksDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog& d) {
        d.SetTabStops(IDC_NETWORK_LIST, {kNetworkListTabStop});
        model_.Open();
        MoveToControls();
    };
    dialog_.on_command = [this](platform::ui::Dialog& d, int id) {
        switch (id) {
            case IDC_ADD_NETWORK: {
                ReadFields();
                const bool shift = (d.CommandKeys() & platform::ui::MK_SHIFT) != 0;
                std::optional<FieldProblem> problem;
                model_.Add(shift, &problem);
                MoveToControls();
                if (problem) FocusFieldSelected(d, AddressFieldId(problem->field));
                break;
            }
            case IDC_REMOVE_NETWORK:
                model_.Remove();
                MoveToControls();
                break;
            case IDC_NETWORK_LIST:
                model_.Select(d.GetSelection(IDC_NETWORK_LIST));
                if (model_.selection >= 0) {
                    const std::string address = model_.address_text;
                    const std::string mask = model_.mask_text;
                    d.SetText(IDC_IP_ADDRESS, address);
                    d.SetText(IDC_SUBNET_MASK, mask);
                }
                d.Enable(IDC_REMOVE_NETWORK, model_.remove_enabled);
                break;
            default: break;
        }
    };
    dialog_.on_focus = [](platform::ui::Dialog& d, int id, bool gained) { FillMaskOnFocus(d, id, gained); };
    dialog_.on_ok = [this](platform::ui::Dialog&) {
        result_ = model_.Result();
        return true;
    };
}

void CIPNetworksDlg::ReadFields() {
    model_.address_text = dialog_.GetText(IDC_IP_ADDRESS);
    model_.mask_text = dialog_.GetText(IDC_SUBNET_MASK);
}

void CIPNetworksDlg::MoveToControls() {
    platform::ui::Dialog& d = dialog_;
    d.ResetContent(IDC_NETWORK_LIST);
    for (const IpNetworksModel::Line& line : model_.lines) {
        d.AddItem(IDC_NETWORK_LIST, line.text, static_cast<std::intptr_t>(line.flag));
    }
    d.SetSelection(IDC_NETWORK_LIST, model_.selection);
    d.Enable(IDC_REMOVE_NETWORK, model_.remove_enabled);
}

CNetworkConfigDlg::CNetworkConfigDlg(wxWindow* owner) : dialog_(NetworkConfigDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog&) {
        const bool focus_address = model_.Open();
        MoveToControls();
        if (focus_address) FocusAddressSelected();
    };
    dialog_.on_command = [this](platform::ui::Dialog& d, int id) {
        switch (id) {
            case IDC_AUTO_DETECT: {
                ReadFields();
                const bool focus_address = model_.AutoDetect(d.GetCheck(IDC_AUTO_DETECT) == 1);
                MoveToControls();
                if (focus_address) FocusAddressSelected();
                break;
            }
            case IDC_IP_ADDRESS:
            case IDC_SUBNET_MASK:
                model_.address_text = d.GetText(IDC_IP_ADDRESS);
                model_.mask_text = d.GetText(IDC_SUBNET_MASK);
                d.Enable(IDC_ADVANCED, model_.AdvancedEnabled());
                break;
            case IDC_WHAT_IS_MY_IP: ShowMachineIpConfiguration(); break;
            case IDC_ADVANCED: RunAdvanced(); break;
            default: break;
        }
    };
    dialog_.on_focus = [](platform::ui::Dialog& d, int id, bool gained) { FillMaskOnFocus(d, id, gained); };
    dialog_.on_ok = [this](platform::ui::Dialog& d) {
        ReadFields();
        std::optional<FieldProblem> problem;
        const NetworkConfigModel::SaveResult saved = model_.Save(&problem);
        if (saved == NetworkConfigModel::SaveResult::kCheckFailed && problem) {
            FocusFieldSelected(d, AddressFieldId(problem->field));
        }
        return saved == NetworkConfigModel::SaveResult::kSaved;
    };
}

void CNetworkConfigDlg::ReadFields() {
    model_.address_text = dialog_.GetText(IDC_IP_ADDRESS);
    model_.mask_text = dialog_.GetText(IDC_SUBNET_MASK);
    model_.auto_detect = dialog_.GetCheck(IDC_AUTO_DETECT) == 1;
}

void CNetworkConfigDlg::MoveToControls() {
    // Setting a field's text reports its change, which reads the fields back into the model:
    // take the model's values first.
    const std::string address = model_.address_text;
    const std::string mask = model_.mask_text;
    const bool auto_detect = model_.auto_detect;
    const bool fields_enabled = model_.fields_enabled;
    platform::ui::Dialog& d = dialog_;
    d.SetCheck(IDC_AUTO_DETECT, auto_detect ? 1 : 0);
    d.SetText(IDC_IP_ADDRESS, address);
    d.SetText(IDC_SUBNET_MASK, mask);
    d.Enable(IDC_IP_ADDRESS, fields_enabled);
    d.Enable(IDC_SUBNET_MASK, fields_enabled);
    d.Enable(IDC_ADVANCED, model_.AdvancedEnabled());
}

void CNetworkConfigDlg::FocusAddressSelected() { FocusFieldSelected(dialog_, IDC_IP_ADDRESS); }

void CNetworkConfigDlg::RunAdvanced() {
    CIPNetworksDlg networks(model_.AdditionalNetworks(), kMaxAdditionalNetworks, dialog_.Window());
    if (networks.DoModal() == platform::ui::IDOK) model_.SetAdditionalNetworks(networks.result());
}

}  // namespace admin
