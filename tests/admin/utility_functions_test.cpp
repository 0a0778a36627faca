// The administration program's small shared functions: address texts and their arithmetic, the
// token splitter, the request error texts, the components value, the help contexts and the
// date edit's times.

#include <gtest/gtest.h>

#include <ctime>

#include "admin/address_text.h"
#include "admin/admin_setup.h"
#include "admin/date_fields.h"
#include "admin/help_context.h"
#include "admin/request_error_text.h"
#include "admin/split_token.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/time_zone.h"

namespace admin {
namespace {

namespace rt = platform::runtime;

TEST(AddressText, dotted_text_is_read_only_when_it_is_four_octets_and_blanks) {
    struct Case {
        const char* text;
        uint32_t number;  // 0: refused (or the address 0.0.0.0, which the callers refuse alike)
        bool parsed;
    };
    const Case cases[] = {
        {"10.0.0.1", 0x0A000001, true},
        {"10.0.0.1 ", 0x0A000001, true},  // fields of an import file keep their blanks
        {" 192.168.1.255\t", 0xC0A801FF, true},
        {"255.255.255.255", 0xFFFFFFFF, true},
        {"0.0.0.0", 0, true},
        {"300.1.1.1", 0, false},  // never stored as 44.1.1.1
        {"1.2.3.256", 0, false},
        {"10.0.0.1x", 0, false},
        {"10.0.0.1 x", 0, false},
        {"10.0.0", 0, false},
        {"10..0.1", 0, false},
        {"", 0, false},
        {"a.b.c.d", 0, false},
        {"-1.0.0.1", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToAddress(c.text), c.number) << c.text;
        IpAddress bytes{9, 9, 9, 9};
        EXPECT_EQ(ParseAddress(c.text, &bytes), c.parsed ? 1 : 0) << c.text;
        const IpAddress expected = c.parsed ? IpAddress{static_cast<uint8_t>(c.number >> 24),
                                                        static_cast<uint8_t>(c.number >> 16),
                                                        static_cast<uint8_t>(c.number >> 8),
                                                        static_cast<uint8_t>(c.number)}
                                            : IpAddress{};
        EXPECT_EQ(bytes, expected) << c.text;
    }
    EXPECT_EQ(AddressToText({10, 0, 1, 254}), "10.0.1.254");
    EXPECT_EQ(AddressToText({0, 0, 0, 0}), "0.0.0.0");
}

TEST(AddressText, ranges_count_and_steps_carry_across_the_octets) {
    EXPECT_EQ(AddressRangeCount({10, 0, 0, 250}, {10, 0, 1, 4}), 11u);
    EXPECT_EQ(AddressRangeCount({10, 0, 0, 5}, {10, 0, 0, 4}), 0u);
    EXPECT_EQ(AddressRangeCount({10, 0, 1, 4}, {10, 0, 0, 250}), 0u);
    EXPECT_EQ(AddressRangeCount({192, 168, 1, 1}, {192, 168, 1, 1}), 1u);

    IpAddress a{10, 0, 0, 255};
    NextAddress(&a);
    EXPECT_EQ(a, (IpAddress{10, 0, 1, 0}));
    PreviousAddress(&a);
    EXPECT_EQ(a, (IpAddress{10, 0, 0, 255}));
    IpAddress top{10, 255, 255, 255};
    NextAddress(&top);
    EXPECT_EQ(top, (IpAddress{11, 0, 0, 0}));
    IpAddress zero{0, 0, 0, 0};
    PreviousAddress(&zero);
    EXPECT_EQ(zero, (IpAddress{255, 255, 255, 255}));
}

TEST(SplitToken, takes_entries_off_the_front_until_the_text_is_empty) {
    std::string text = "10.0.0.1,10.0.0.9";
    EXPECT_EQ(SplitToken(text, ','), "10.0.0.1");
    EXPECT_EQ(text, "10.0.0.9");
    EXPECT_EQ(SplitToken(text, ','), "10.0.0.9");
    EXPECT_EQ(text, "");
    EXPECT_EQ(SplitToken(text, ','), "");

    std::string empties = ",a,";
    EXPECT_EQ(SplitToken(empties, ','), "");
    EXPECT_EQ(SplitToken(empties, ','), "a");
    EXPECT_EQ(empties, "");
}

TEST(RequestErrorText, each_number_range_has_its_text) {
    const std::pair<int, const char*> cases[] = {
        {0, "No Error"},
        {4, "Unknown error in server"},
        {7, "Password is already in use."},
        {8, "Unknown error"},
        {9, "Unknown error"},
        {10, "Unknown error"},
        {11, "Lost connection to server"},
        {18, "Operation cancelled by user"},
        {21, "Internal Error - Client does not have write lock."},
        {22, "Unknown error"},
        {9999, "Unknown error"},
        {-1, "Unknown error"},
        {10000, "Socket error 10000."},
        {10054, "Socket error 10054."},
        {10061, "Connection refused"},
        {11001, "Unknown machine name."},
        {11004, "Socket error 11004."},
    };
    for (const auto& [result, text] : cases) EXPECT_EQ(RequestErrorText(result), text) << result;
}

TEST(Components, stand_alone_is_the_bit_of_value_4_of_the_first_byte) {
    using platform::registry::Value;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const Components components = ComponentsOf(Value::String(std::string(1, digit)));
        EXPECT_EQ(IsStandAlone(components), digit >= '4' && digit <= '7') << digit;
        EXPECT_EQ(components, (Components{static_cast<uint8_t>(digit), 0, 0, 0})) << "the text and its NUL";
    }
    EXPECT_TRUE(IsStandAlone(ComponentsOf(Value::Dword(4))));
    EXPECT_FALSE(IsStandAlone(ComponentsOf(Value::Dword(0x0400))));
    EXPECT_EQ(ComponentsOf(Value::String("12345")), (Components{'1', '2', '3', '4'})) << "the first four bytes";
    EXPECT_FALSE(IsStandAlone(Components{}));
}

TEST(HelpContext, menu_contexts_become_the_main_windows_and_all_move_into_the_programs_range) {
    EXPECT_EQ(HelpRequestData(0x10000 + 32788, HELP_CONTEXT), 0x120080u);
    EXPECT_EQ(HelpRequestData(kMainWindowHelpContext, HELP_CONTEXT), 0x120080u);
    EXPECT_EQ(HelpRequestData(0x2008C, HELP_CONTEXT), 0x12008Cu);
    EXPECT_EQ(HelpRequestData(0x10000 + 32788, HELP_FINDER), 0x10000u + 32788);
    EXPECT_EQ(HelpRequestData(0, HELP_CONTENTS), 0u);
}

TEST(DateFields, a_value_of_zero_or_below_counts_from_now_and_fields_read_back_as_local_time) {
    test_support::ScopedTimeZone zone(test_support::kCentralEuropeanTime);
    // 2026-07-01 10:00:00 UTC, noon of summer time in the zone.
    const int64_t now = 1782900000;
    rt::ScopedClock clock(std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(now)));

    const std::tm today = DateEditLoadTime(0);
    EXPECT_EQ(today.tm_hour, 12);
    EXPECT_EQ(today.tm_mday, 1);
    EXPECT_EQ(today.tm_mon, 6);
    const std::tm yesterday = DateEditLoadTime(-86400);
    EXPECT_EQ(yesterday.tm_mday, 30);
    EXPECT_EQ(yesterday.tm_mon, 5);
    EXPECT_EQ(yesterday.tm_hour, 12);
    const std::tm never = DateEditLoadTime(-1);
    EXPECT_EQ(never.tm_sec, 59);
    EXPECT_EQ(never.tm_hour, 11);

    // The fields VEM_GETTIME gives: second, minute, hour, day, month 0-11, full year, weekday.
    const int summer[7] = {0, 0, 12, 1, 6, 2026, 3};
    EXPECT_EQ(DateEditSavedTime(summer), now);
    const int winter[7] = {30, 15, 8, 15, 0, 2027, 5};  // 08:15:30 CET is 07:15:30 UTC
    std::tm back{};
    const std::time_t saved = static_cast<std::time_t>(DateEditSavedTime(winter));
    gmtime_r(&saved, &back);
    EXPECT_EQ(back.tm_hour, 7);
    EXPECT_EQ(back.tm_min, 15);
    EXPECT_EQ(back.tm_sec, 30);
}

}  // namespace
}  // namespace admin
