// The display names of EndpointIDs: users on machines, machines, sites, groups, unknown ids,
// names in capitals, the cut to the buffer, and the report's display-name cache that uses them.

#include "engine/reports/format_id_name.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/identity/identity_tables.h"
#include "engine/storage/display_name_cache.h"
#include "tests/engine/reports/reports_fixture.h"

namespace reports_test {
namespace {

struct Formatted {
    int length;
    std::string text;
};

Formatted Format(EndpointID id, size_t size = 64) {
    std::string buffer(size + 1, '#');  // one byte more, to see nothing is written past size
    const int length = engine::FormatIDName(id, buffer.data(), size);
    EXPECT_EQ(buffer[size], '#') << std::hex << id << ": written past the buffer";
    if (size == 0) return {length, {}};
    return {length, buffer.c_str()};
}

using FormatIDNameTest = ReportsTest;

TEST_F(FormatIDNameTest, UsersMachinesSitesAndGroups) {
    struct Case {
        EndpointID id;
        const char* text;
    };
    const Case cases[] = {
        {kSales, "[Sales]"},
        {kJohnOnAccounting, "John [Accounting]"},
        {kMaryOnAccounting, "mary [Accounting]"},
        {kPc2, "[PC2]"},
        {kLab, "[Lab]"},
        {engine::UserOnlyID(1), "John"},
        {kShop, "[www.example.com]"},
        {kBareSite, "[203.0.113.5 ]"},
        {kUnknownSite, "[???]"},
        {kOffice, "Office"},
        {kNodeFilter, "Filtered"},
        {0x7FFF0042, ""},  // a group without a section
        {0, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        const Formatted f = Format(c.id);
        EXPECT_EQ(f.text, c.text) << std::hex << c.id;
        EXPECT_EQ(f.length, static_cast<int>(f.text.size())) << std::hex << c.id;
    }
}

TEST_F(FormatIDNameTest, NamesInCapitalsGetSmallLettersAfterTheFirst) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"ACCOUNTING", "[Accounting]"},
        {"PC2", "[PC2]"},          // two capitals stay
        {"A1B", "[A1B]"},
        {"IBM PC", "[Ibm pc]"},
        {"IBM Pc", "[IBM Pc]"},    // a small letter keeps the name as it is
        {"\xC9" "COLE", "[\xC9" "cole]"},  // code page 1252: accented capitals
        {"STRASSE\xDF", "[STRASSE\xDF]"},  // sharp s is a small letter
        {"\x8A\x8C\x8E", "[\x8A\x9C\x9E]"},
        {"AB\x9F", "[Ab\xFF]"},
        {"X\xD7Y\xD7Z", "[X\xD7y\xD7z]"},  // the multiplication sign is no letter
    };
    for (const Case& c : cases) {
        // A name the row already begins with, in any case, would change nothing.
        ASSERT_EQ(engine::Identities().SetMachineName(kLab, "zz"), 1);
        ASSERT_EQ(engine::Identities().SetMachineName(kLab, c.name), 1) << c.name;
        EXPECT_EQ(Format(kLab).text, c.shown) << c.name;
    }
}

TEST_F(FormatIDNameTest, TheTextIsCutToTheBufferWithItsNul) {
    EXPECT_EQ(Format(kSales, 8).text, "[Sales]") << "seven characters and the NUL fit";
    const Formatted exact = Format(kSales, 7);
    EXPECT_EQ(exact.text, "[Sales") << "a text that fills the buffer loses its last character";
    EXPECT_EQ(exact.length, 6);
    const Formatted longer = Format(kJohnOnAccounting, 8);
    EXPECT_EQ(longer.text, "John [A");
    EXPECT_EQ(longer.length, 7);
    EXPECT_EQ(Format(kSales, 1).text, "");
    EXPECT_EQ(Format(kSales, 1).length, 0);
    EXPECT_EQ(Format(0, 1).length, 0);
    EXPECT_EQ(Format(kSales, 0).length, 0);
    EXPECT_LT(engine::FormatIDName(kSales, nullptr, 64), 0);
}

TEST_F(FormatIDNameTest, TheReportsDisplayNamesAreTheseTexts) {
    const std::string long_name(70, 'g');
    site_.root().WriteSettings("[UserGroups]\r\n7fff0007=\r\n7fff0008=\r\n"
                               "[UserGroup7fff0007]\r\nName=" + long_name + "\r\n"
                               "[UserGroup7fff0008]\r\nName=" + long_name.substr(0, 64) + "\r\n");
    engine::DisplayNameCache cache;
    EXPECT_STREQ(engine::GetIDDisplayName(cache, kJohnOnAccounting), "John [Accounting]");
    EXPECT_STREQ(engine::GetIDDisplayName(cache, kSales), "[Sales]");
    EXPECT_STREQ(engine::GetIDDisplayName(cache, kUnknownSite), "[???]");
    EXPECT_EQ(std::string(engine::GetIDDisplayName(cache, 0x7FFF0007)), long_name.substr(0, 63));
    EXPECT_EQ(std::string(engine::GetIDDisplayName(cache, 0x7FFF0008)), long_name.substr(0, 63))
        << "64 characters fill the 64 bytes exactly and lose the last";
}

}  // namespace
}  // namespace reports_test
