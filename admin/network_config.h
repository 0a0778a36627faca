#pragma once
// The logic of the Network Configuration dialog and of its IP Networks dialog, without a window:
// what the dialogs hold, what each action does to it and which messages it shows. The windows
// (admin/windows/network_config_dialog.h) move these members into their controls after each
// action and the controls' texts back before it.
//
// The subnet list is the Setup key's value `Subnets`, read and written with the one reader and
// writer the engine and the diagnostics program use (include/vtldata/subnets_text.h). Entry 0 is
// the machine's own network, shown in the dialog's two fields; the entries after it are the
// additional networks. Flag 666 asks for detection; 0 marks a network entered by hand (or added
// with Shift held), 1 an additional network added normally.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/vtldata/vtldata.h"

namespace admin {

inline constexpr char kSubnetsValue[] = "Subnets";
inline constexpr size_t kNetworkConfigEntries = 200;
inline constexpr int kMaxAdditionalNetworks = 198;
// The address fields of both dialogs take at most this many characters.
inline constexpr size_t kAddressFieldChars = 15;
// What an empty mask field gets when it takes the focus.
inline constexpr char kMaskFieldStart[] = "255.255.255.";

// A field that failed its check when the data were saved, and the message that was shown.
enum class AddressField { kAddress, kMask };
struct FieldProblem {
    AddressField field = AddressField::kAddress;
    std::string message;
};

// The checks of the two fields when a dialog saves them: at most 15 characters, then an address
// and a mask that scan as four numbers and are not 0.0.0.0. Shows the message of the first field
// that fails (strings 2009, 2010) and answers it; nothing when both are good.
std::optional<FieldProblem> CheckAddressFields(std::string_view address, std::string_view mask);

// "%u.%u.%u.%u" of an address in network order; a text that does not scan gives 0.0.0.0.
std::string SubnetAddressText(uint32_t address);
uint32_t SubnetAddressOf(std::string_view text);

// The mask field taking the focus: its new text, when it was empty.
std::optional<std::string> MaskFieldOnFocus(std::string_view text);

class NetworkConfigModel {
public:
    std::array<Subnet, kNetworkConfigEntries> entries{};
    int count = 0;
    // The dialog's controls.
    std::string address_text;
    std::string mask_text;
    bool auto_detect = false;
    bool fields_enabled = true;

    // Fills the model from `Subnets` as the dialog opens. Answers whether the focus goes to the
    // address field with its text selected (detection found nothing).
    bool Open();

    // The Auto Detect box set to `checked` (and the opening's detection). Shows string 2013 when
    // nothing is detected; answers whether the focus goes to the address field, text selected.
    bool AutoDetect(bool checked);

    // "&Advanced..." is offered while both fields read as four numbers.
    bool AdvancedEnabled() const;

    // The additional networks (entries 1 onward) for the IP Networks dialog, and their
    // replacement by what that dialog returned with OK.
    std::vector<Subnet> AdditionalNetworks() const;
    void SetAdditionalNetworks(const std::vector<Subnet>& networks);

    // OK: checks and takes the fields into entry 0 with flag 666 or 0 (with the box clear, every
    // later 666 entry becomes 0), then writes `Subnets`. A failed check answers its problem;
    // a failed write shows a message and answers kWriteFailed, the model as the user left it.
    enum class SaveResult { kSaved, kCheckFailed, kWriteFailed };
    SaveResult Save(std::optional<FieldProblem>* problem = nullptr);

    // The value `Subnets` of the first `count` entries.
    std::string SubnetsText() const;

private:
    // The Auto Detect action; `keep_added`: the networks added by hand stay behind the detected
    // ones (a click on the box), else the detected entries replace those from 0 on (the opening).
    bool Detect(bool checked, bool keep_added);
    // Entry 0 and the box into the fields.
    void MoveToFields();
};

// The IP Networks dialog: one line "<address>\t<mask>" per additional network, with the
// network's flag as the line's data.
class IpNetworksModel {
public:
    struct Line {
        std::string text;
        uint32_t flag = 0;
    };

    IpNetworksModel(std::vector<Subnet> networks, int max) : networks_(std::move(networks)), max_(max) {}

    std::vector<Line> lines;
    int selection = -1;
    bool remove_enabled = false;
    std::string address_text;
    std::string mask_text;

    // A line per network (a network whose line is already there shows string 2011 and is left
    // out) and the first line selected.
    void Open();
    // "&Add": string 2012 at the maximum; the fields checked; the network added with flag 1, or 0
    // when Shift is down; string 2011 for a line already there. False when nothing was added.
    bool Add(bool shift_down, std::optional<FieldProblem>* problem = nullptr);
    void Remove();
    // A line chosen in the list: Remove offered, its address and mask in the fields.
    void Select(int index);
    // OK: the networks of the lines in order (the fields are not looked at).
    std::vector<Subnet> Result() const;

private:
    bool AddNetwork(const Subnet& network);

    std::vector<Subnet> networks_;
    int max_ = kMaxAdditionalNetworks;
};

}  // namespace admin
