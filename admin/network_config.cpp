#include "admin/network_config.h"

#include <algorithm>
#include <cstring>

#include "admin/address_text.h"
#include "admin/admin_setup.h"
#include "admin/admin_strings.h"
#include "admin/subnet_detection.h"
#include "include/vtldata/subnets_text.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/validation.h"

namespace admin {
namespace {

void ShowNetworkMessage(uint32_t id) {
    platform::ui::MessageBox(LoadAdminString(id), LoadAdminString(kIdsProgramTitle),
                             platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

std::optional<FieldProblem> ShowFieldProblem(AddressField field, std::string message) {
    platform::ui::MessageBox(message, LoadAdminString(kIdsProgramTitle),
                             platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    return FieldProblem{field, std::move(message)};
}

std::optional<FieldProblem> CheckAddressField(AddressField field, std::string_view text, uint32_t invalid_id) {
    if (std::optional<std::string> too_long = platform::ui::CheckMaxChars(text, kAddressFieldChars)) {
        return ShowFieldProblem(field, *too_long);
    }
    if (TextToAddress(text) == 0) return ShowFieldProblem(field, LoadAdminString(invalid_id));
    return std::nullopt;
}

std::string NetworkLineText(const Subnet& network) {
    return SubnetAddressText(network.address) + "\t" + SubnetAddressText(network.mask);
}

std::pair<std::string, std::string> NetworkLineParts(const std::string& line) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return {line, std::string()};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

}  // namespace

std::optional<FieldProblem> CheckAddressFields(std::string_view address, std::string_view mask) {
    if (auto problem = CheckAddressField(AddressField::kAddress, address, kIdsInvalidAddress)) return problem;
    return CheckAddressField(AddressField::kMask, mask, kIdsInvalidMask);
}

std::string SubnetAddressText(uint32_t address) {
    IpAddress bytes;
    std::memcpy(bytes.data(), &address, 4);
    return AddressToText(bytes);
}

uint32_t SubnetAddressOf(std::string_view text) {
    IpAddress bytes;
    ParseAddress(text, &bytes);
    uint32_t address = 0;
    std::memcpy(&address, bytes.data(), 4);
    return address;
}

std::optional<std::string> MaskFieldOnFocus(std::string_view text) {
    if (!text.empty()) return std::nullopt;
    return std::string(kMaskFieldStart);
}

bool NetworkConfigModel::Open() {
    count = 0;
    entries[0] = Subnet{};
    auto_detect = false;
    std::string value;
    ReadSetupString(kSubnetsValue, &value);

    bool detection_seen = false;
    bool focus_address = false;
    for (const Subnet& entry : vtldata::ParseSubnetsText(value)) {
        if (count >= static_cast<int>(vtldata::kMaxSubnetsInText)) break;
        if (entry.flag == vtldata::kDetectSubnetsFlag) {
            if (detection_seen) continue;
            detection_seen = true;
            // Detection over what is held so far: the detected entries take the places from 0 on
            // and the count becomes their number.
            focus_address = Detect(true, false);
            continue;
        }
        entries[static_cast<size_t>(count++)] = entry;
    }
    if (count == 0 && !detection_seen) focus_address = AutoDetect(false);
    MoveToFields();
    return focus_address;
}

bool NetworkConfigModel::AutoDetect(bool checked) { return Detect(checked, true); }

bool NetworkConfigModel::Detect(bool checked, bool keep_added) {
    auto_detect = checked;
    bool focus_address = false;
    if (!checked) {
        entries[0].flag = 0;
    } else {
        Subnet probe{};
        const int found = DetectSubnets(&probe, 1);
        if (found <= 0) {
            ShowNetworkMessage(kIdsCannotDetect);
            entries[0].flag = 0;
            focus_address = true;
        } else {
            // The networks added by hand stay behind the detected ones (a click on the box would
            // otherwise drop them); the entries detected before are replaced.
            std::vector<Subnet> added;
            for (int i = 1; keep_added && i < count; ++i) {
                const Subnet& e = entries[static_cast<size_t>(i)];
                if (e.flag != vtldata::kDetectSubnetsFlag) added.push_back(e);
            }
            count = std::min(found, static_cast<int>(kNetworkConfigEntries));
            DetectSubnets(entries.data(), count);
            for (int i = 0; i < count; ++i) entries[static_cast<size_t>(i)].flag = vtldata::kDetectSubnetsFlag;
            for (const Subnet& e : added) {
                if (count >= static_cast<int>(kNetworkConfigEntries)) break;
                entries[static_cast<size_t>(count++)] = e;
            }
        }
    }
    MoveToFields();
    return focus_address;
}

void NetworkConfigModel::MoveToFields() {
    if (count == 0) {
        count = 1;
        address_text.clear();
        mask_text.clear();
    } else {
        const Subnet& own = entries[0];
        address_text = own.address == 0 ? std::string() : SubnetAddressText(own.address);
        mask_text = own.mask == 0 ? std::string() : SubnetAddressText(own.mask);
        auto_detect = own.flag == vtldata::kDetectSubnetsFlag;
    }
    fields_enabled = !auto_detect;
}

bool NetworkConfigModel::AdvancedEnabled() const {
    IpAddress scratch;
    return ParseAddress(address_text, &scratch) != 0 && ParseAddress(mask_text, &scratch) != 0;
}

std::vector<Subnet> NetworkConfigModel::AdditionalNetworks() const {
    if (count <= 1) return {};
    return std::vector<Subnet>(entries.begin() + 1, entries.begin() + count);
}

void NetworkConfigModel::SetAdditionalNetworks(const std::vector<Subnet>& networks) {
    const size_t room = kNetworkConfigEntries - 1;
    const size_t n = std::min(networks.size(), room);
    std::copy_n(networks.begin(), n, entries.begin() + 1);
    count = static_cast<int>(n) + 1;
}

NetworkConfigModel::SaveResult NetworkConfigModel::Save(std::optional<FieldProblem>* problem) {
    if (std::optional<FieldProblem> failed = CheckAddressFields(address_text, mask_text)) {
        if (problem != nullptr) *problem = std::move(failed);
        return SaveResult::kCheckFailed;
    }
    if (count < 1) count = 1;
    Subnet& own = entries[0];
    own.address = SubnetAddressOf(address_text);
    own.mask = SubnetAddressOf(mask_text);
    own.flag = auto_detect ? vtldata::kDetectSubnetsFlag : 0;
    if (!auto_detect) {
        for (int i = 1; i < count; ++i) {
            Subnet& e = entries[static_cast<size_t>(i)];
            if (e.flag == vtldata::kDetectSubnetsFlag) e.flag = 0;
        }
    }
    if (WriteSetupString(kSubnetsValue, SubnetsText()) == 0) {
        ShowNetworkMessage(kIdsSubnetsNotStored);
        return SaveResult::kWriteFailed;
    }
    return SaveResult::kSaved;
}

std::string NetworkConfigModel::SubnetsText() const {
    return vtldata::FormatSubnetsText(std::span<const Subnet>(entries.data(), static_cast<size_t>(count)));
}

void IpNetworksModel::Open() {
    lines.clear();
    selection = -1;
    remove_enabled = false;
    for (const Subnet& network : networks_) AddNetwork(network);
    selection = lines.empty() ? -1 : 0;
}

bool IpNetworksModel::AddNetwork(const Subnet& network) {
    std::string text = NetworkLineText(network);
    const bool present =
        std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.text == text; });
    if (present) {
        ShowNetworkMessage(kIdsNetworkInList);
        return false;
    }
    lines.push_back(Line{std::move(text), network.flag});
    selection = static_cast<int>(lines.size()) - 1;
    remove_enabled = true;
    return true;
}

bool IpNetworksModel::Add(bool shift_down, std::optional<FieldProblem>* problem) {
    if (static_cast<int>(lines.size()) >= max_) {
        ShowNetworkMessage(kIdsTooManyNetworks);
        return false;
    }
    if (std::optional<FieldProblem> failed = CheckAddressFields(address_text, mask_text)) {
        if (problem != nullptr) *problem = std::move(failed);
        return false;
    }
    return AddNetwork(Subnet{SubnetAddressOf(address_text), SubnetAddressOf(mask_text), shift_down ? 0u : 1u});
}

void IpNetworksModel::Remove() {
    if (selection < 0 || selection >= static_cast<int>(lines.size())) return;
    lines.erase(lines.begin() + selection);
    if (lines.empty()) {
        selection = -1;
        remove_enabled = false;
    } else {
        selection = std::min(selection, static_cast<int>(lines.size()) - 1);
        remove_enabled = true;
    }
}

void IpNetworksModel::Select(int index) {
    if (index < 0 || index >= static_cast<int>(lines.size())) {
        selection = -1;
        remove_enabled = false;
        return;
    }
    selection = index;
    remove_enabled = true;
    auto [address, mask] = NetworkLineParts(lines[static_cast<size_t>(index)].text);
    address_text = std::move(address);
    mask_text = std::move(mask);
}

std::vector<Subnet> IpNetworksModel::Result() const {
    std::vector<Subnet> networks;
    for (const Line& line : lines) {
        const auto [address, mask] = NetworkLineParts(line.text);
        networks.push_back(Subnet{SubnetAddressOf(address), SubnetAddressOf(mask), line.flag});
    }
    return networks;
}

}  // namespace admin
