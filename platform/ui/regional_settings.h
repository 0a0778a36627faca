#pragma once
// Per-user state of the GUI programs, and the regional settings among it. What the other
// platform kept in the user's win.ini lives in $XDG_CONFIG_HOME/vantrel/win.ini (default
// ~/.config/vantrel/), read through the profile layer each time a caller asks, so that a change
// of the file takes effect at the next read.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ui {

// $XDG_CONFIG_HOME/vantrel, or $HOME/.config/vantrel (without a trailing slash).
std::string UserConfigDirectory();
// The user's win.ini in that directory.
std::string WinIniPath();

// Reads of win.ini (the other platform's GetProfileString and GetProfileInt).
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view default_value);
std::int32_t GetProfileInt(std::string_view section, std::string_view key, std::int32_t default_value);

// The [Intl] section: number, currency, date and time formats, with their defaults when a key is
// missing. Texts are code page 1252.
struct RegionalSettings {
    int iCurrency = 0;       // position of the currency symbol
    int iNegCurr = 2;        // form of a negative amount
    std::string sCurrency = "$";  // at most 9 characters
    std::string sThousand = ",";
    std::string sDecimal = ".";
    int iCurrDigits = 2;
    std::string sShortDate = "m/d/yy";
    std::string sLongDate = "dddd, mmmm d, yyyy";
    std::string sTime = ":";
    std::string s1159;  // at most 9 characters
    std::string s2359;  // at most 9 characters
    int iTime = 0;      // 0: 12-hour clock, 1: 24-hour clock
    int iTLZero = 0;    // 1: hours below 10 with a leading zero
};
RegionalSettings ReadRegionalSettings();

}  // namespace platform::ui
