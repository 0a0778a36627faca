#include "platform/ui/regional_settings.h"

#include <cstdlib>

#include "platform/profile/profile.h"

namespace platform::ui {

namespace {

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace

std::string UserConfigDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/vantrel";
}

std::string WinIniPath() { return UserConfigDirectory() + "/win.ini"; }

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view default_value) {
    return profile::Profile(WinIniPath()).GetString(section, key, default_value);
}

std::int32_t GetProfileInt(std::string_view section, std::string_view key, std::int32_t default_value) {
    return profile::Profile(WinIniPath()).GetInt(section, key, default_value);
}

RegionalSettings ReadRegionalSettings() {
    const profile::Profile ini(WinIniPath());
    const RegionalSettings d;
    RegionalSettings s;
    s.iCurrency = ini.GetInt("Intl", "iCurrency", d.iCurrency);
    s.iNegCurr = ini.GetInt("Intl", "iNegCurr", d.iNegCurr);
    // The lengths the readers' buffers held.
    s.sCurrency = Cut(ini.GetString("Intl", "sCurrency", d.sCurrency), 9);
    s.sThousand = ini.GetString("Intl", "sThousand", d.sThousand);
    s.sDecimal = Cut(ini.GetString("Intl", "sDecimal", d.sDecimal), 1);
    s.iCurrDigits = ini.GetInt("Intl", "iCurrDigits", d.iCurrDigits);
    s.sShortDate = ini.GetString("Intl", "sShortDate", d.sShortDate);
    s.sLongDate = ini.GetString("Intl", "sLongDate", d.sLongDate);
    s.sTime = Cut(ini.GetString("Intl", "sTime", d.sTime), 1);
    s.s1159 = Cut(ini.GetString("Intl", "s1159", d.s1159), 9);
    s.s2359 = Cut(ini.GetString("Intl", "s2359", d.s2359), 9);
    s.iTime = ini.GetInt("Intl", "iTime", d.iTime);
    s.iTLZero = ini.GetInt("Intl", "iTLZero", d.iTLZero);
    return s;
}

}  // namespace platform::ui
