// AutoRate's request and its name rules: the request frame byte for byte for each time span, the
// "Last Month" span of each month, the site names that may reach the site list and the ratings
// file, the rated list's lines and the categories offered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/autorate_request.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/time_zone.h"
#include "tests/support/temp_dir.h"

namespace admin {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The frame as the protocol lays it out: the header, the code 1, the text and its NUL.
std::vector<uint8_t> ExpectedFrame(uint16_t sequence, const std::string& text) {
    const size_t length = text.size() + 3;
    std::vector<uint8_t> frame = Bytes(std::string("Orbisal\0VR", 10));
    frame.insert(frame.end(), {4, 0, static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence), 0, 8,
                               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 1});
    const std::vector<uint8_t> body = Bytes(text);
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(0);
    return frame;
}

TEST(AutoRateRequest, the_frame_is_byte_exact_for_each_time_span_and_category_choice) {
    struct Case {
        AutoRateChoice choice;
        int month;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{AutoRateRange::kLastDay}, 6, "0 -86400:0:0 2 0 4 0 0 3:1:1 -1 0 0 0 0 0"},
        {{AutoRateRange::kLastWeek}, 6, "0 -604800:0:0 2 0 4 0 0 3:1:1 -1 0 0 0 0 0"},
        {{AutoRateRange::kLastMonth}, 3, "0 -2419200:0:0 2 0 4 0 0 3:1:1 -1 0 0 0 0 0"},
        {{AutoRateRange::kLastMonth}, 1, "0 -2678400:0:0 2 0 4 0 0 3:1:1 -1 0 0 0 0 0"},
        {{AutoRateRange::kSpecificRange, 1700000000, 1700086400}, 6,
         "0 1700000000:1700086400:0 2 0 4 0 0 3:1:1 -1 0 0 0 0 0"},
        {{AutoRateRange::kLastDay, 0, 0, true, 12}, 6, "0 -86400:0:0 2 0 4 12 0 3:1:1 -1 0 0 0 0 0"},
    };
    uint16_t sequence = 1;
    for (const Case& c : cases) {
        const console::ReportParams params = AutoRateRequest(c.choice, c.month);
        EXPECT_EQ(params.Cost, 0.0) << "not the record's default of 10";
        EXPECT_EQ(params.TrafficKind, 4u) << "not the record's default of 1";
        EXPECT_EQ(BuildAutoRateFrame(params, sequence), ExpectedFrame(sequence, c.text)) << c.text;
        ++sequence;
    }
}

TEST(AutoRateRequest, node_ids_follow_only_while_the_text_stays_below_2028_characters) {
    console::ReportParams params = AutoRateRequest({}, 1);
    params.NodeIds.assign(400, 123456);
    const std::vector<uint8_t> frame = BuildAutoRateFrame(params, 7);
    const size_t text_length = frame.size() - 18 - 2 - 1;
    EXPECT_LT(text_length, 2028u);
    EXPECT_GE(text_length + 7, 2028u) << "filled up to the limit";
    EXPECT_EQ(frame.back(), 0);
    EXPECT_EQ((frame[16] << 8 | frame[17]), static_cast<int>(text_length + 3));
}

TEST(AutoRateRequest, last_month_counts_the_month_before_with_february_as_28_days) {
    const int expected[12] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(PreviousMonthDays(month), expected[month - 1]) << month;
        EXPECT_EQ(AutoRateRequest({AutoRateRange::kLastMonth}, month).Since, -86400 * expected[month - 1]);
    }
}

TEST(AutoRateRequest, last_month_is_measured_from_the_local_month_on_the_clock_in_force) {
    namespace rt = platform::runtime;
    test_support::ScopedTimeZone zone(test_support::kCentralEuropeanTime);
    // 2026-02-28 23:30 UTC is already March 1st in the local zone: February is the month before.
    auto clock = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(1772321400));
    rt::ScopedClock scoped(clock);
    EXPECT_EQ(CurrentLocalMonth(), 3);
    EXPECT_EQ(AutoRateRequest({AutoRateRange::kLastMonth}, CurrentLocalMonth()).Since, -28 * 86400);
}

TEST(AutoRateRequest, the_sequence_counts_up_by_one_per_frame) {
    const uint16_t first = NextAutoRateSequence();
    EXPECT_GE(first, 1u);
    EXPECT_EQ(NextAutoRateSequence(), first + 1);
}

TEST(AutoRateNames, only_plain_names_that_fit_the_record_are_allowed) {
    const std::string longest(35, 'a');
    struct Case {
        std::string name;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"www.example.com", true}, {longest, true},           {longest + "b", false},
        {"", false},               {"evil\nhost", false},     {"two words", false},
        {"tab\there", false},      {std::string("nul\0x", 5), false}, {"del\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoRateSiteNameAllowed(c.name), c.allowed) << c.name;

    EXPECT_EQ(TrimSiteName("[ www.example.com ]"), "www.example.com");
    EXPECT_EQ(TrimSiteName("[[203.0.113.5 ]"), "203.0.113.5");
    EXPECT_EQ(TrimSiteName("plain"), "plain");
    EXPECT_EQ(TrimSiteName("[ ]"), "");
}

TEST(AutoRateNames, rated_lines_give_a_number_one_character_and_the_site) {
    int32_t category = 0;
    std::string site;
    ASSERT_TRUE(ParseRatedLine("  7=www.example.com", &category, &site));
    EXPECT_EQ(category, 7);
    EXPECT_EQ(site, "www.example.com");
    ASSERT_TRUE(ParseRatedLine("123=b.org\r", &category, &site));
    EXPECT_EQ(category, 123);
    EXPECT_EQ(site, "b.org");
    EXPECT_FALSE(ParseRatedLine("=nothing", &category, &site));
    EXPECT_FALSE(ParseRatedLine("12", &category, &site)) << "no character after the number";
    EXPECT_FALSE(ParseRatedLine("", &category, &site));
}

TEST(AutoRateCategories, names_in_number_order_without_aliases_and_the_marked_one_selected) {
    test_support::TempDir dir;
    const std::string ini =
        dir.WriteFile("vtldata.ini", "[Categories]\n12=Sports\n3=News\n5!=Games\n7=#3\n[Other]\n1=x\n");
    int selected = -1;
    const std::vector<AutoRateCategory> list = LoadAutoRateCategories(ini, &selected);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "News");
    EXPECT_EQ(list[0].number, 3u);
    EXPECT_EQ(list[1].name, "Games");
    EXPECT_EQ(list[2].name, "Sports");
    EXPECT_EQ(selected, 5);

    EXPECT_TRUE(LoadAutoRateCategories(dir.Path() + "/missing.ini", &selected).empty());
    EXPECT_EQ(selected, -1);
}

}  // namespace
}  // namespace admin
