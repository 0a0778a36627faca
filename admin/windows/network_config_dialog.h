#pragma once
// The Network Configuration dialog (171) and its IP Networks dialog (169): thin windows over
// NetworkConfigModel and IpNetworksModel (admin/network_config.h). Each action reads the fields
// into the model, runs the model's step and moves the model back into the controls.

#include <vector>

#include "admin/network_config.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_NETWORK_CONFIG = 171;
inline constexpr int IDD_IP_NETWORKS = 169;
inline constexpr int IDC_IP_ADDRESS = 1163;
inline constexpr int IDC_SUBNET_MASK = 1164;
inline constexpr int IDC_AUTO_DETECT = 1186;
inline constexpr int IDC_WHAT_IS_MY_IP = 1184;
inline constexpr int IDC_ADVANCED = 1183;
inline constexpr int IDC_ADD_NETWORK = 1160;
inline constexpr int IDC_REMOVE_NETWORK = 1161;
inline constexpr int IDC_NETWORK_LIST = 1162;

// The list's tab stop between address and mask, in dialog units.
inline constexpr int kNetworkListTabStop = 80;

platform::ui::DialogTemplate NetworkConfigDialogTable();
platform::ui::DialogTemplate IpNetworksDialogTable();

// "&What is my IP?": the machine's interfaces in a listing window, or string 2014 when they
// cannot be listed.
void ShowMachineIpConfiguration();

class CIPNetworksDlg {
public:
    CIPNetworksDlg(std::vector<Subnet> networks, int max, wxWindow* owner = nullptr);

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    IpNetworksModel& model() { return model_; }
    // The networks after OK.
    const std::vector<Subnet>& result() const { return result_; }

private:
    void ReadFields();
    void MoveToControls();

    IpNetworksModel model_;
    std::vector<Subnet> result_;
    platform::ui::Dialog dialog_;
};

class CNetworkConfigDlg {
public:
    explicit CNetworkConfigDlg(wxWindow* owner = nullptr);

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    NetworkConfigModel& model() { return model_; }

private:
    void ReadFields();
    void MoveToControls();
    void FocusAddressSelected();
    void RunAdvanced();

    NetworkConfigModel model_;
    platform::ui::Dialog dialog_;
};

}  // namespace admin
