// The value texts of the reports: kilobytes and hours:minutes rounded, money in the C locale,
// and port names from the port lists of the program directory.

#include <gtest/gtest.h>

#include <string>

#include "engine/reports/value_texts.h"
#include "platform/fs/machine_root.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace reports_test {
namespace {

TEST(ValueTextsTest, KilobytesAndDurationsRoundToTheNearestUnit) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 KB"}, Case{511, "0 KB"}, Case{512, "1 KB"},
                          Case{1535, "1 KB"}, Case{1536, "2 KB"},
                          // The division is made on the 64-bit count.
                          Case{0x200000000ull, "8388608 KB"}}) {
        EXPECT_EQ(engine::FormatKB(c.bytes), c.text) << c.bytes;
    }
    struct Duration {
        uint64_t seconds;
        const char* text;
    };
    for (const Duration& d : {Duration{0, "0:00"}, Duration{29, "0:00"}, Duration{89, "0:01"},
                              Duration{3570, "1:00"}, Duration{36000 + 59 * 60 + 29, "10:59"},
                              Duration{36000 + 59 * 60 + 30, "11:00"}}) {
        EXPECT_EQ(engine::FormatDuration(d.seconds), d.text) << d.seconds;
    }
}

TEST(ValueTextsTest, MoneyInTheCLocaleHasTwoDecimals) {
    EXPECT_EQ(engine::FormatCurrency(12.5), "12.50");
    EXPECT_EQ(engine::FormatCurrency(0), "0.00");
    EXPECT_EQ(engine::FormatCurrency(1234.567), "1234.57");
}

TEST(ValueTextsTest, PortNamesComeFromThePortListsOfTheProgramDirectory) {
    test_support::ScopedMachineRoot root;
    test_support::ScopedCurrentDirectory here(root.ProgramDir());
    EXPECT_EQ(engine::PortName(6, 80), "#80") << "no list";
    EXPECT_EQ(engine::PortName(7, 0x451), "#451");
    EXPECT_EQ(engine::PortName(4, 0x1F), "#001FH") << "other kinds are numbers only";

    root.WriteProgramFile("ipport.ini", "[Port]\r\n80=HTTP\r\n25=SMTP\r\n");
    root.WriteProgramFile("IPXPORT.INI", "[Port]\r\n451=NCP\r\n1105=Other\r\n");
    EXPECT_EQ(engine::PortName(6, 80), "HTTP");
    EXPECT_EQ(engine::PortName(6, 443), "#443") << "a port the list does not name";
    // IPX sockets are looked up by their hexadecimal number: key 1105 names socket 0x1105.
    EXPECT_EQ(engine::PortName(7, 0x451), "NCP");
    EXPECT_EQ(engine::PortName(7, 0x1105), "Other");
    EXPECT_EQ(engine::PortName(6, 0x451), "#1105");

    root.WriteProgramFile("ipport.ini", "[Port]\r\n80=" + std::string(200, 'x') + "\r\n");
    EXPECT_EQ(engine::PortName(6, 80), std::string(127, 'x')) << "at most 127 characters";
}

// The lists shipped beside the programs, as a machine's set-up copies them into the program
// directory.
TEST(ValueTextsTest, TheShippedPortListsNameTheWellKnownPortsAndSockets) {
    test_support::ScopedMachineRoot root;
    test_support::ScopedCurrentDirectory here(root.ProgramDir());
    for (const char* name : {"ipport.ini", "ipxport.ini"}) {
        const std::string shipped = test_support::ReadFile(platform::fs::BesideExecutable(name));
        ASSERT_FALSE(shipped.empty()) << name << " beside the programs";
        root.WriteProgramFile(name, shipped);
    }
    EXPECT_EQ(engine::PortName(6, 80), "http");
    EXPECT_EQ(engine::PortName(6, 25), "smtp");
    EXPECT_EQ(engine::PortName(6, 139), "netbios-ssn");
    EXPECT_EQ(engine::PortName(6, 1080), "#1080") << "only the ports below 1024";
    EXPECT_EQ(engine::PortName(7, 0x0451), "NCP");
    EXPECT_EQ(engine::PortName(7, 0x0452), "SAP");
    EXPECT_EQ(engine::PortName(7, 0x9004), "IPXWAN");
    EXPECT_EQ(engine::PortName(7, 0x0454), "#454");
}

}  // namespace
}  // namespace reports_test
