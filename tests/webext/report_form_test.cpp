// Submit Report: the ReportParams text each report of the form and each field builds, byte for
// byte, and the form's error messages, the last one found winning.

#include "webext/report_form.h"

#include <gtest/gtest.h>

#include "tests/support/time_zone.h"

namespace webext_test {
namespace {

struct Built {
    std::string text;  // the request text, or "error: <message>"
    std::vector<std::string> lookups;
};

Built Build(const std::string& form, std::int32_t site_answer = 0x80000001) {
    Built built;
    const auto fields = webext::ParseFormFields(form);
    EXPECT_TRUE(fields.has_value()) << form;
    const webext::ReportRequest r = webext::BuildReportRequest(fields, [&](const char* site) {
        built.lookups.push_back(site);
        return site_answer;
    });
    built.text = r.text ? *r.text : "error: " + r.error;
    return built;
}

struct Case {
    const char* form;
    const char* text;
};

void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(Build(c->form).text, c->text) << c->form;
    }
}

// Every field a report form may leave out clears its option bit: the table's Options lose them.
TEST(SubmitReport, each_report_type_starts_from_its_row) {
    const Case cases[] = {
        {"CmdID=1", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=2", "2 0:0:0 6 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=3", "3 0:0:0 0 10000 1 0 0 3:1:1 -1 0 0 10 0 0"},
        {"CmdID=4", "4 0:0:0 4 10000 1 0 0 0:3:1 -1 0 0 10 0 0"},
        {"CmdID=5", "5 0:0:0 0 810000 1 0 0 0:2:5 -1 0 0 10 0 0"},
        {"CmdID=5&BreakBy=0", "5 0:0:0 4 10000 1 0 0 5:3:5 -1 0 0 10 0 0"},
        {"CmdID=5&BreakBy=1", "5 0:0:0 4 10000 1 0 0 4:3:5 -1 0 0 10 0 0"},
        {"CmdID=5&BreakBy=3", "5 0:0:0 2 810000 1 0 0 2:2:5 -1 0 0 10 0 0"},
        {"CmdID=6&User=7", "6 0:0:0 0 10000 1 0 7 7:1:1 -1 0 0 10 0 0"},
        {"CmdID=7", "7 0:0:0 2 10000 1 0 0 7:1:1 -1 0 0 10 0 0"},
        {"CmdID=8&User=7", "8 0:0:0 6 d0000 1 0 7 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=9", "9 0:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=10", "10 0:0:0 4 10000 1 0 0 9:3:5 -1 0 0 10 0 0"},
        {"CmdID=11", "11 0:0:0 4 10000 1 0 0 9:3:4 -1 0 0 10 0 0"},
        {"CmdID=12", "12 0:0:0 6 0 1 4 0 8:1:1 -1 0 0 10 0 0"},
        {"CmdID=13", "13 0:0:0 4 0 1 4 0 8:1:1 -1 0 0 10 0 0"},
        {"CmdID=14", "14 0:0:0 5 10000 1 0 0 2:3:6 -1 0 0 10 0 0"},
        {"CmdID=20", "20 0:0:0 11 10000 3 4294967295 0 13:0:3 -1 0 0 10 0 0"},
        {"CmdID=21", "error: Not implemented"},
        {"CmdID=22", "22 0:0:0 0 10000 1 0 0 11:0:1 -1 0 0 10 0 0"},
        {"CmdID=23", "23 0:0:0 0 10000 1 0 0 11:0:1 -1 0 0 10 0 0"},
        {"CmdID=24", "24 0:0:0 20000002 30000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=25", "25 0:0:0 20000000 30000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=26", "26 0:0:0 20000000 30000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=27", "27 0:0:0 20000000 30000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=15", "error: Unknown report type"},
        {"CmdID=0", "error: Unknown report type"},
        {"CmdID=x", "error: Unknown report type"},
        {"Type=1", "error: Missing field CmdID"},
        {"CmdID=6", "error: Missing field User"},
        {"CmdID=8", "error: Missing field User"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(SubmitReport, each_field_changes_the_request_as_it_should) {
    test_support::ScopedTimeZone utc("UTC");
    const Case cases[] = {
        {"CmdID=1&TrafficType=0", "1 0:0:0 4 10000 1 0 0 2:3:6 -1 0 0 10 0 0"},
        {"CmdID=1&TrafficType=1", "1 0:0:0 4 10000 1 0 0 2:3:7 -1 0 0 10 0 0"},
        {"CmdID=1&TrafficType=2", "error: Unknown Traffic Type value"},
        {"CmdID=14&Measure=0", "14 0:0:0 4 10000 1 0 0 2:3:6 -1 0 0 10 0 0"},
        {"CmdID=1&Measure=1", "1 0:0:0 5 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Measure=2", "1 0:0:0 25 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&UserGroup=2&Groups=2147418114",
         "1 0:0:0 c 10000 1 0 0 2:3:5 -1 0 0 10 0 1 2147418114"},
        {"CmdID=1&UserGroup=1&Groups=2147418114",
         "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 1 2147418114"},
        {"CmdID=1&UserGroup=0&Groups=2147418114", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&UserGroup=1&Groups=0", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=0", "1 -3600:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=1", "1 -86400:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=2", "1 -604800:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=3", "1 -2592000:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=9", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Date=4&Since=1%2F15%2F2001+10%3A30&Until=1/16/2001+10:30",
         "1 979554600:979641000:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Traffic=1", "1 0:0:0 4 10000 5 3 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Traffic=2", "1 0:0:0 4 10000 5 2 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Traffic=3", "1 0:0:0 4 10000 5 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Traffic=4&Category=12", "1 0:0:0 4 10000 4 12 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&Traffic=4", "error: Missing field Category"},
        {"CmdID=20&Traffic=7", "20 0:0:0 11 10000 1 0 0 13:0:3 -1 0 0 10 0 0"},
        {"CmdID=1&Application=80", "1 0:0:0 4 10000 3 80 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&ExcludeIntranet=on", "1 0:0:0 4 50000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&ShowMainDestination=", "1 0:0:0 4 90000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&IncludeBaseline=1&Baseline=3", "1 0:0:0 4 210000 1 0 0 2:3:5 -1 3 0 10 0 0"},
        {"CmdID=1&IncludeBaseline=1", "error: Missing field Baseline"},
        {"CmdID=1&IncludeCost=1&Cost=2.5", "1 0:0:0 4 410000 1 0 0 2:3:5 -1 0 0 2.5 0 0"},
        {"CmdID=1&IncludeCost=1", "error: Missing field Cost"},
        {"CmdID=1&ColorBy=9", "1 0:0:0 4 10000 1 0 0 2:3:9 -1 0 0 10 0 0"},
        {"CmdID=1&All=1", "1 0:0:0 4 110000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&User=-1", "1 0:0:0 4 10000 1 0 4294967295 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=7&Site=www.example.com", "7 0:0:0 2 10000 1 0 2147483649 7:1:1 -1 0 0 10 0 0"},
        {"CmdID=1&ShowName=1", "1 0:0:0 6 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&ShowName=0", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&BreakBy=0", "1 0:0:0 4 10000 1 0 0 5:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&BreakBy=1", "1 0:0:0 4 10000 1 0 0 4:3:5 -1 0 0 10 0 0"},
        {"CmdID=3&BreakBy=2", "3 0:0:0 0 10000 1 0 0 2:1:1 -1 0 0 10 0 0"},
        {"CmdID=1&BreakBy=3", "1 0:0:0 6 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&BreakBy=8", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&BreakBy=0&ShowBar=1", "1 0:0:0 4 10000 1 0 0 1:3:5 -1 0 0 10 0 0"},
        {"CmdID=1&MaxRow=25&Style=4&SortOrder=10", "1 0:0:0 4 10000 1 0 0 2:10:5 -1 4 0 10 25 0"},
        // The performance normaliser, asked by NetSensor, for BreakBy 12.
        {"CmdID=24&NetSensor=1", "24 0:0:0 20000042 70000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=24&NetSensor=1&Style=6&SortOrder=10",
         "24 0:0:0 46 f0000 3 4294967295 0 12:10:1 -1 6 0 10 0 0"},
        {"CmdID=25&NetSensor=1&Style=5&IncludeBaseline=1&Baseline=5",
         "25 0:0:0 20000040 70000 3 4294967295 0 12:0:1 -1 5 0 10 0 0"},
        {"CmdID=24&NetSensor=0", "24 0:0:0 20000002 30000 3 4294967295 0 12:0:1 -1 0 0 10 0 0"},
        {"CmdID=1&NetSensor=1", "1 0:0:0 4 10000 1 0 0 2:3:5 -1 0 0 10 0 0"},
        // The mail normaliser whenever BreakBy is 11.
        {"CmdID=22&ShowName=1&SortOrder=4", "22 0:0:0 4 10000 1 0 0 11:4:1 -1 0 0 10 0 0"},
        {"CmdID=23&ColorBy=5&SortOrder=1", "23 0:0:0 0 10000 1 0 0 11:1:1 -1 0 0 10 0 0"},
        // The bandwidth normaliser for CmdID 20, whatever the fields said.
        {"CmdID=20&ColorBy=6&ShowName=1&Style=2&SortOrder=3",
         "20 0:0:0 11 10000 3 4294967295 0 13:0:3 -1 0 0 10 0 0"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(SubmitReport, date_4_examines_both_dates_and_the_last_error_wins) {
    test_support::ScopedTimeZone utc("UTC");
    const Case cases[] = {
        {"CmdID=1&Date=4", "error: Missing field To"},
        {"CmdID=1&Date=4&Until=1/16/2001+10:30", "error: Missing field From"},
        {"CmdID=1&Date=4&Since=1/16/2001+10:30", "error: Missing field To"},
        {"CmdID=1&Date=4&Since=soon&Until=1/16/2001+10:30", "error: Field From has incorrect number."},
        {"CmdID=1&Date=4&Since=1/16/2001+10:30&Until=later", "error: Field To has incorrect number."},
        {"CmdID=1&Date=4&Since=soon&Until=later", "error: Field To has incorrect number."},
        {"CmdID=1&Date=4&Since=1/16/2001+10:30&Until=1/15/2001+10:30",
         "error: Invalid value in fields From and To"},
        {"CmdID=1&Date=4&Since=1/16/2001+10:30&Until=1/16/2001+10:30",
         "error: Invalid value in fields From and To"},
        // An earlier field's error gives way to the dates'.
        {"CmdID=1&TrafficType=7&Date=4&Since=1/16/2001+10:30", "error: Missing field To"},
        {"CmdID=15&Traffic=4", "error: Missing field Category"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(SubmitReport, the_site_look_up_ends_the_action_on_failure_or_an_unknown_site) {
    struct SiteCase {
        std::int32_t answer;
        const char* text;
    };
    const SiteCase cases[] = {
        {static_cast<std::int32_t>(0x80000005u), "9 0:0:0 4 d0000 1 0 2147483653 2:3:5 -1 0 0 10 0 0"},
        {0, "error: Unknown site"},
        {-1, "error: Vantrel service is not running."},
        {-3, "error: Error."},
    };
    for (const SiteCase& c : cases) {
        const Built built = Build("CmdID=9&Site=shop.example", c.answer);
        EXPECT_EQ(built.text, c.text) << c.answer;
        EXPECT_EQ(built.lookups, std::vector<std::string>{"shop.example"});
    }
    // An empty Site is every site, as the engine answers it; no Site field asks nothing.
    EXPECT_EQ(Build("CmdID=9&Site=", 0).text, "9 0:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0");
    EXPECT_TRUE(Build("CmdID=9").lookups.empty());
    // Every field is examined, the site too, after an earlier error.
    EXPECT_EQ(Build("CmdID=21&Site=shop.example").lookups.size(), 1u);
}

}  // namespace
}  // namespace webext_test
