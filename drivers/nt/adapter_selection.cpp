#include "drivers/nt/adapter_selection.h"

#include <arpa/inet.h>
#include <strings.h>

#include <vector>

#include "platform/capture/address_details.h"
#include "platform/registry/registry.h"

namespace driver {

namespace {

std::string Setting(const platform::registry::Key& setup, const char* name) {
    std::string text = setup.GetString(name).value_or("");
    if (text.size() > kMaxAdapterSetting) text.resize(kMaxAdapterSetting);
    return text;
}

bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

AdapterPreference ReadAdapterPreference() {
    AdapterPreference preference;
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) {
        return preference;
    }
    preference.adapter_name = Setting(setup, "AdapterName");
    if (preference.adapter_name.empty()) preference.adapter_ip = Setting(setup, "AdapterIP");
    return preference;
}

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text) {
    std::uint32_t address = 0;
    int parts = 0;
    std::size_t i = 0;
    while (parts < 4) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        std::uint32_t part = 0;
        std::size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            part = part * 10 + static_cast<std::uint32_t>(text[i] - '0');
            if (++digits > 3 || part > 255) return std::nullopt;
            ++i;
        }
        address = (address << 8) | part;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') return std::nullopt;
            ++i;
        }
    }
    if (i != text.size()) return std::nullopt;
    return address;
}

std::optional<SelectedAdapter> SelectAdapter(const AdapterPreference& preference, bool use_preference,
                                             DriverEventLog& log) {
    const bool by_name = use_preference && !preference.adapter_name.empty();
    const bool by_address = use_preference && !by_name && !preference.adapter_ip.empty();
    // An `AdapterIP` that is no dotted address matches no interface.
    const std::optional<std::uint32_t> wanted_address =
        by_address ? ParseDottedAddress(preference.adapter_ip) : std::nullopt;

    std::vector<platform::net::Interface> interfaces;
    if (platform::net::MachineInterfaces(&interfaces) != 0) {
        log.LogDriverEvent(kEventBindList);
        return std::nullopt;
    }

    std::uint32_t number = 0;
    for (const platform::net::Interface& iface : interfaces) {
        ++number;
        std::uint32_t enable_dhcp = 0;
        std::string address_text;
        std::optional<SelectedAdapter> selected;
        bool details_failed = false;
        if (!by_name || SameName(iface.name, preference.adapter_name)) {
            if (!iface.addresses.empty()) {
                // The first of several addresses counts.
                const platform::net::Ipv4Address& first = iface.addresses.front();
                platform::capture::AddressDetails details;
                if (platform::capture::ReadAddressDetails(iface, first.address, &details) != 0) {
                    details_failed = true;
                } else {
                    enable_dhcp = details.permanent ? 0 : 1;
                    address_text = platform::net::FormatIpv4(first.address);
                    const std::uint32_t address = ntohl(first.address);
                    if (!by_address || (wanted_address && *wanted_address == address)) {
                        selected = SelectedAdapter{iface, address, ntohl(first.mask), number};
                    }
                }
            }
        }
        if (details_failed) {
            log.LogDriverEvent(kEventAdapterDetails);
            log.RecordAdapter(AdapterEntryText(iface.name, enable_dhcp, address_text));
            return std::nullopt;
        }
        log.RecordAdapter(AdapterEntryText(iface.name, enable_dhcp, address_text));
        if (selected) {
            log.SetSelected(number);
            return selected;
        }
    }
    return std::nullopt;
}

std::optional<SelectedAdapter> ChooseInterface(const AdapterPreference& preference, DriverEventLog& log) {
    std::optional<SelectedAdapter> selected = SelectAdapter(preference, true, log);
    if (!selected && (!preference.adapter_name.empty() || !preference.adapter_ip.empty())) {
        log.ClearAdapters();
        selected = SelectAdapter(preference, false, log);
    }
    return selected;
}

}  // namespace driver
