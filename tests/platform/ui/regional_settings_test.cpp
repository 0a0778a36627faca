// The regional settings of the user's win.ini, read anew at each call.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/ui/regional_settings.h"
#include "tests/support/machine_root.h"

namespace platform::ui {
namespace {

class RegionalSettingsTest : public test_support::MachineRootTest {};

TEST_F(RegionalSettingsTest, TheFileLivesInTheUsersConfigDirectory) {
    EXPECT_EQ(UserConfigDirectory(), machine_root_.ConfigHome() + "/vantrel");
    EXPECT_EQ(WinIniPath(), machine_root_.ConfigHome() + "/vantrel/win.ini");
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    EXPECT_EQ(UserConfigDirectory(), std::string(home != nullptr ? home : "") + "/.config/vantrel");
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(RegionalSettingsTest, DefaultsWithoutAFileAndValuesFromIt) {
    RegionalSettings s = ReadRegionalSettings();
    EXPECT_EQ(s.iCurrency, 0);
    EXPECT_EQ(s.iNegCurr, 2);
    EXPECT_EQ(s.sCurrency, "$");
    EXPECT_EQ(s.sThousand, ",");
    EXPECT_EQ(s.sDecimal, ".");
    EXPECT_EQ(s.iCurrDigits, 2);
    EXPECT_EQ(s.sShortDate, "m/d/yy");
    EXPECT_EQ(s.sLongDate, "dddd, mmmm d, yyyy");
    EXPECT_EQ(s.sTime, ":");
    EXPECT_EQ(s.s1159, "");
    EXPECT_EQ(s.s2359, "");
    EXPECT_EQ(s.iTime, 0);
    EXPECT_EQ(s.iTLZero, 0);

    {
        std::ofstream ini(WinIniPath());
        ini << "[intl]\niCurrency=3\niNegCurr=8\nsCurrency=DM\nsThousand=.\nsDecimal=,\niCurrDigits=0\n"
               "sShortDate=dd.MM.yyyy\nsLongDate=dddd, d. MMMM yyyy\nsTime=.\ns1159=vormittags\ns2359=PM\n"
               "iTime=1\niTLZero=1\n";
    }
    s = ReadRegionalSettings();
    EXPECT_EQ(s.iCurrency, 3);
    EXPECT_EQ(s.iNegCurr, 8);
    EXPECT_EQ(s.sCurrency, "DM");
    EXPECT_EQ(s.sThousand, ".");
    EXPECT_EQ(s.sDecimal, ",");
    EXPECT_EQ(s.iCurrDigits, 0);
    EXPECT_EQ(s.sShortDate, "dd.MM.yyyy");
    EXPECT_EQ(s.sLongDate, "dddd, d. MMMM yyyy");
    EXPECT_EQ(s.sTime, ".");
    EXPECT_EQ(s.s1159, "vormittag") << "at most 9 characters";
    EXPECT_EQ(s.s2359, "PM");
    EXPECT_EQ(s.iTime, 1);
    EXPECT_EQ(s.iTLZero, 1);
    EXPECT_EQ(GetProfileString("Intl", "sCurrency", "x"), "DM");
    EXPECT_EQ(GetProfileInt("INTL", "iTime", 0), 1);

    // Each read sees the file as it is now.
    {
        std::ofstream ini(WinIniPath());
        ini << "[Intl]\nsCurrency=\xA3\n";
    }
    s = ReadRegionalSettings();
    EXPECT_EQ(s.sCurrency, "\xA3");
    EXPECT_EQ(s.iCurrency, 0);
}

}  // namespace
}  // namespace platform::ui
