#pragma once
// The choice of the one adapter the capture driver binds: a walk over the machine's interfaces
// (never loopback or down ones), by name when `AdapterName` is set, else by address when
// `AdapterIP` is, else the first interface with an IPv4 address. Each interface walked is kept
// for the event log as "name,EnableDHCP[,address]", `EnableDHCP` being 1 for an address the
// kernel holds for a lease only (not permanent).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/nt/driver_events.h"
#include "platform/net/interfaces.h"

namespace driver {

// Both values hold at most 39 characters; `AdapterIP` is read only when `AdapterName` is empty.
inline constexpr std::size_t kMaxAdapterSetting = 39;

struct AdapterPreference {
    std::string adapter_name;
    std::string adapter_ip;
};

// From the Setup key of the registry.
AdapterPreference ReadAdapterPreference();

// Four decimal parts 0-255 separated by dots; the address in host order (192.168.1.2 is
// 0xC0A80102).
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);

struct SelectedAdapter {
    platform::net::Interface iface;
    std::uint32_t address = 0;  // host order, as the capture filter compares addresses
    std::uint32_t mask = 0;     // host order
    std::uint32_t number = 0;   // 1-based, in the walk
};

// One walk: records the interfaces walked in `log` (and logs events 102 and 105 there) and
// returns the one selected, if any. `use_preference` false walks without preference.
std::optional<SelectedAdapter> SelectAdapter(const AdapterPreference& preference, bool use_preference,
                                             DriverEventLog& log);

// The walk with the preference and, when it selects nothing while a preference is set, a second
// walk without it (the list of the first is cleared): the first interface with an address wins.
// An unknown `AdapterName` therefore never falls back to `AdapterIP`.
std::optional<SelectedAdapter> ChooseInterface(const AdapterPreference& preference, DriverEventLog& log);

}  // namespace driver
