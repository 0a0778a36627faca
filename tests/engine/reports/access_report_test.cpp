// The access report's row filter, its text files in both layouts, and the performance report's
// computed fields, grouping and text files, on a SQLite access log of the test's own.

#include "engine/reports/access_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reports/performance_report.h"
#include "engine/reports/report_query_context.h"
#include "tests/engine/reports/access_log_report_fixture.h"
#include "tests/engine/services/time_zone.h"

namespace reports_test {
namespace {

using records::AccessLogRecord;

class AccessReportTest : public AccessLogReportTest {
  protected:
    engine_test::ScopedTimeZone utc_{"UTC0"};
};

// ---- AccessRowFilter.

struct FilterCase {
    const char* name;
    std::function<void(console::ReportParams&)> set;
    AccessLogRecord row;
    bool want_type;
    bool kept;
    EndpointID source;   // after the filter
    uint32_t type;       // left by the filter
};

TEST_F(AccessReportTest, TheRowFilterKeepsWhatTheReportAsksFor) {
    const auto none = [](console::ReportParams&) {};
    const auto node = [](EndpointID id) {
        return [id](console::ReportParams& p) { p.NodeID = id; };
    };
    const auto traffic = [](uint32_t kind, uint32_t value, uint32_t flags = 0) {
        return [=](console::ReportParams& p) {
            p.TrafficKind = kind;
            p.TrafficValue = value;
            p.Flags |= flags;
        };
    };
    const AccessLogRecord web = Access(kSomeTime, kLab, kShop, "/a");
    const AccessLogRecord news = Access(kSomeTime, kLab, kNews, "/n");
    const AccessLogRecord mail_port = Access(kSomeTime, kLab, kShop, "/m", 1, 1, 4, 25);
    const AccessLogRecord other_port = Access(kSomeTime, kLab, kShop, "/o", 1, 1, 4, 81);
    const std::vector<FilterCase> cases = {
        {"an empty URL", none, Access(kSomeTime, kLab, kShop, ""), false, false, kLab, 0},
        {"NodeID is the source", node(kLab), web, false, true, kLab, 0},
        {"NodeID is the destination", node(kLab), Access(kSomeTime, kShop, kLab, "/r"), false,
         true, kShop, 0},
        {"NodeID is neither end", node(kPc2), web, false, false, kLab, 0},
        {"any application", traffic(3, 0xFFFFFFFF), mail_port, false, true, kLab, 0},
        {"the application asked", traffic(3, kTypeWeb), web, true, true, kLab, kTypeWeb},
        {"another application", traffic(3, kTypeWeb), mail_port, true, false, kLab, kTypeMail},
        {"another application, inverted", traffic(3, kTypeWeb, 0x80), mail_port, false, true,
         kLab, 0},
        {"the application, inverted", traffic(3, kTypeWeb, 0x80), web, false, false, kLab, 0},
        {"category 5 inverted, a site of 7", traffic(4, 5, 0x80), web, false, true, kLab, 0},
        {"category 7 inverted, a site of 7", traffic(4, kShopCategory, 0x80), web, false, false,
         kLab, 0},
        {"category 7, a site of 9", traffic(4, kShopCategory), news, false, false, kLab, 0},
        {"rating 3, a site rated 3", traffic(5, 3), web, false, true, kLab, 0},
        {"rating 3, a site rated 2", traffic(5, 3, 0x80), news, false, false, kLab, 0},
        {"a source in the node-filter group", none, Access(kSomeTime, kKiosk, kShop, "/k"), false,
         false, kKiosk, 0},
        {"a source among the node ids",
         [](console::ReportParams& p) {
             p.NodeIds = {kSalesTeam};
             p.NodeCount = 1;
         },
         Access(kSomeTime, kPc2, kShop, "/p"), false, true, kPc2, 0},
        {"a source outside the node ids",
         [](console::ReportParams& p) {
             p.NodeIds = {kSalesTeam};
             p.NodeCount = 1;
         },
         web, false, false, kLab, 0},
        {"a group report, a user in a group", [](console::ReportParams& p) { p.Flags = 0x8; },
         Access(kSomeTime, kPc2, kShop, "/p"), false, true, kSalesTeam, 0},
        {"a group report, a user in none", [](console::ReportParams& p) { p.Flags = 0x8; }, web,
         false, true, 0x7FFF0000, 0},
        {"intranet excluded, local to local",
         [](console::ReportParams& p) { p.Options = 0x40000; }, Access(kSomeTime, kLab, kPc2, "/l"),
         false, false, kLab, 0},
        {"intranet excluded, local to a site",
         [](console::ReportParams& p) { p.Options = 0x40000; }, web, false, true, kLab, 0},
        {"type 0 left out, a row of type 0",
         [](console::ReportParams& p) { p.Options = 0x20000; }, other_port, true, false, kLab, 0},
        {"type 0 left out, a web row", [](console::ReportParams& p) { p.Options = 0x20000; }, web,
         true, true, kLab, kTypeWeb},
        {"type 0 left out, no type asked",
         [](console::ReportParams& p) { p.Options = 0x20000; }, other_port, false, true, kLab, 0},
    };
    for (const FilterCase& c : cases) {
        console::ReportParams params;
        params.BreakBy = 7;
        params.Options = 0;
        c.set(params);
        engine::ReportQueryContext context(params);
        AccessLogRecord row = c.row;
        uint32_t type = 0xDEAD;
        EXPECT_EQ(engine::AccessRowFilter(context, row, c.want_type, &type), c.kept) << c.name;
        EXPECT_EQ(row.source, c.source) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

TEST_F(AccessReportTest, UrlTextsNameTheSiteAndEndAtALineFeed) {
    EXPECT_EQ(engine::AccessUrlText(Access(0, kLab, kShop, "/index.html")),
              "http://www.example.com/index.html");
    EXPECT_EQ(engine::AccessUrlText(Access(0, kLab, kShop, "news:comp.lang\nrest")),
              "news:comp.lang");
    EXPECT_EQ(engine::AccessUrlText(Access(0, kLab, kNews, "/x\ny")), "http://news.example.org/x");
}

// ---- Access text files.

// An access on TCP port 8080, whose traffic type has no category of its own: the row takes its
// site's category.
AccessLogRecord Visit(uint32_t time, EndpointID source, EndpointID destination,
                      const std::string& url, int32_t volume = 1000, int32_t duration = 5) {
    return Access(time, source, destination, url, volume, duration, 4, 8080);
}

// Two users and two sites, out of name order; Lab's last access is an hour later.
std::vector<AccessLogRecord> Visits() {
    return {Visit(At(0, 0), kPc2, kShop, "/p1", 2048, 60),
            Visit(At(0, 10), kLab, kShop, "/l1", 1024, 90),
            Visit(At(0, 20), kLab, kNews, "/l2", 512, 30),
            Visit(At(4, 0), kLab, kShop, "/l3", 4096, 3600)};
}

std::string Line(std::initializer_list<std::pair<const char*, int>> columns) {
    std::string line;
    for (const auto& [text, width] : columns) {
        std::string piece = text;
        if (piece.size() < static_cast<size_t>(width)) piece.append(width - piece.size(), ' ');
        line += piece;
    }
    return line + "\r\n";
}

TEST_F(AccessReportTest, DetailLinesBlankWhatTheLineBeforeShowsInEachSortOrder) {
    OpenLog();
    Add(Visits());
    params_.BaseCode = 1;
    params_.Since = static_cast<int32_t>(At(0, 0));
    params_.Until = static_cast<int32_t>(At(10, 0));
    const std::string header2 = Line({{"Name", 20}, {"Category", 20}, {"Site", 20}, {"Time", 20},
                                      {"URL", 30}, {"Volume", 10}, {"Duration", 10}});
    // Times of the visits, "%c" cut to 19 characters.
    const char* t0 = "Sun Sep  9 02:00:00";
    const char* t1 = "Sun Sep  9 02:00:10";
    const char* t2 = "Sun Sep  9 02:00:20";
    const char* t3 = "Sun Sep  9 03:00:00";

    params_.SortOrder = 1;
    EXPECT_EQ(RunToText(),
              Line({{"Name", 20}, {"Time", 20}, {"URL", 30}, {"Volume", 10}, {"Duration", 10}}) +
                  Line({{"[Lab]", 20}, {t1, 20}, {"http://www.example.com/l1", 30}, {"1 KB", 10},
                        {"0:02", 10}}) +
                  Line({{"", 20}, {t2, 20}, {"http://news.example.org/l2", 30}, {"1 KB", 10},
                        {"0:01", 10}}) +
                  Line({{"", 20}, {t3, 20}, {"http://www.example.com/l3", 30}, {"4 KB", 10},
                        {"1:00", 10}}) +
                  Line({{"[PC2]", 20}, {t0, 20}, {"http://www.example.com/p1", 30}, {"2 KB", 10},
                        {"0:01", 10}}));

    params_.SortOrder = 2;  // source, category order (News before Shopping), site, time
    EXPECT_EQ(RunToText(),
              header2 +
                  Line({{"[Lab]", 20}, {"News", 20}, {"[news.example.org]", 20}, {t2, 20},
                        {"http://news.example.org/l2", 30}, {"1 KB", 10}, {"0:01", 10}}) +
                  Line({{"[Lab]", 20}, {"Shopping", 20}, {"[www.example.com]", 20}, {t1, 20},
                        {"http://www.example.com/l1", 30}, {"1 KB", 10}, {"0:02", 10}}) +
                  Line({{"", 20}, {"", 20}, {"", 20}, {t3, 20}, {"http://www.example.com/l3", 30},
                        {"4 KB", 10}, {"1:00", 10}}) +
                  Line({{"[PC2]", 20}, {"", 20}, {"", 20}, {t0, 20},
                        {"http://www.example.com/p1", 30}, {"2 KB", 10}, {"0:01", 10}}));

    params_.SortOrder = 4;  // site, source, time
    EXPECT_EQ(RunToText(),
              header2 +
                  Line({{"[Lab]", 20}, {"News", 20}, {"[news.example.org]", 20}, {t2, 20},
                        {"http://news.example.org/l2", 30}, {"1 KB", 10}, {"0:01", 10}}) +
                  Line({{"[Lab]", 20}, {"Shopping", 20}, {"[www.example.com]", 20}, {t1, 20},
                        {"http://www.example.com/l1", 30}, {"1 KB", 10}, {"0:02", 10}}) +
                  Line({{"[Lab]", 20}, {"Shopping", 20}, {"", 20}, {t3, 20},
                        {"http://www.example.com/l3", 30}, {"4 KB", 10}, {"1:00", 10}}) +
                  Line({{"[PC2]", 20}, {"Shopping", 20}, {"", 20}, {t0, 20},
                        {"http://www.example.com/p1", 30}, {"2 KB", 10}, {"0:01", 10}}));

    params_.SortOrder = 5;  // category order, site, source, time
    EXPECT_EQ(RunToText(),
              header2 +
                  Line({{"[Lab]", 20}, {"News", 20}, {"[news.example.org]", 20}, {t2, 20},
                        {"http://news.example.org/l2", 30}, {"1 KB", 10}, {"0:01", 10}}) +
                  Line({{"[Lab]", 20}, {"Shopping", 20}, {"[www.example.com]", 20}, {t1, 20},
                        {"http://www.example.com/l1", 30}, {"1 KB", 10}, {"0:02", 10}}) +
                  Line({{"", 20}, {"", 20}, {"", 20}, {t3, 20}, {"http://www.example.com/l3", 30},
                        {"4 KB", 10}, {"1:00", 10}}) +
                  Line({{"[PC2]", 20}, {"", 20}, {"[www.example.com]", 20}, {t0, 20},
                        {"http://www.example.com/p1", 30}, {"2 KB", 10}, {"0:01", 10}}));

    params_.SortOrder = 3;
    params_.Flags = 0x2;  // the site columns first
    EXPECT_EQ(RunToText(),
              Line({{"Site", 20}, {"Category", 20}, {"Name", 20}, {"Time", 20}, {"URL", 30},
                    {"Volume", 10}, {"Duration", 10}}) +
                  Line({{"[news.example.org]", 20}, {"News", 20}, {"[Lab]", 20}, {t2, 20},
                        {"http://news.example.org/l2", 30}, {"1 KB", 10}, {"0:01", 10}}) +
                  Line({{"[www.example.com]", 20}, {"Shopping", 20}, {"", 20}, {t1, 20},
                        {"http://www.example.com/l1", 30}, {"1 KB", 10}, {"0:02", 10}}) +
                  Line({{"[www.example.com]", 20}, {"Shopping", 20}, {"", 20}, {t3, 20},
                        {"http://www.example.com/l3", 30}, {"4 KB", 10}, {"1:00", 10}}) +
                  Line({{"[www.example.com]", 20}, {"Shopping", 20}, {"[PC2]", 20}, {t0, 20},
                        {"http://www.example.com/p1", 30}, {"2 KB", 10}, {"0:01", 10}}));
}

TEST_F(AccessReportTest, ALongUrlIsShownAsItsFirstSixtyCharactersAndDots) {
    OpenLog();
    const std::string url = "ftp://" + std::string(55, 'u');  // 61 characters, taken as stored
    Add({Access(At(0, 0), kLab, kShop, url)});
    params_.BaseCode = 1;
    params_.SortOrder = 0;
    params_.Since = static_cast<int32_t>(At(0, 0));
    params_.Until = static_cast<int32_t>(At(1, 0));
    const std::string text = RunToText();
    EXPECT_NE(text.find(url.substr(0, 60) + "..."), std::string::npos) << text;
    EXPECT_EQ(text.find(url), std::string::npos);
}

TEST_F(AccessReportTest, SummaryLinesCountHitsAndSumVolumesPastFourGigabytes) {
    OpenLog();
    Add({Visit(At(0, 0), kLab, kShop, "/a", 1000), Visit(At(0, 5), kLab, kShop, "/b", 3000),
         Visit(At(0, 9), kPc2, kNews, "/c", 500)});
    params_.BaseCode = 0;
    params_.SortOrder = 3;
    params_.Since = static_cast<int32_t>(At(0, 0));
    params_.Until = static_cast<int32_t>(At(1, 0));
    const std::string header = Line({{"Name", 20}, {"Category", 20}, {"Site", 20},
                                     {"First Access", 20}, {"Last Access", 30}, {"Hits", 10},
                                     {"Volume", 10}});
    EXPECT_EQ(RunToText(),
              header +
                  Line({{"[Lab]", 20}, {"Shopping", 20}, {"[www.example.com]", 20},
                        {"Sun Sep  9 02:00:00 2001", 20}, {"Sun Sep  9 02:00:05 2001", 30},
                        {"2", 10}, {"4 KB", 10}}) +
                  Line({{"[PC2]", 20}, {"News", 20}, {"[news.example.org]", 20},
                        {"Sun Sep  9 02:00:09 2001", 20}, {"Sun Sep  9 02:00:09 2001", 30},
                        {"1", 10}, {"0 KB", 10}}));

    // Three accesses of 2 GB - 1 each: 6 GB in one run.
    EmptyLog();
    Add({Visit(At(0, 0), kLab, kShop, "/a", 2147483647),
         Visit(At(0, 1), kLab, kShop, "/b", 2147483647),
         Visit(At(0, 2), kLab, kShop, "/c", 2147483647)});
    params_.SortOrder = 1;
    EXPECT_EQ(RunToText(),
              Line({{"Name", 20}, {"First Access", 20}, {"Last Access", 30}, {"Hits", 10},
                    {"Volume", 10}}) +
                  Line({{"[Lab]", 20}, {"Sun Sep  9 02:00:00 2001", 20},
                        {"Sun Sep  9 02:00:02 2001", 30}, {"3", 10}, {"6291456 KB", 10}}));
}

TEST_F(AccessReportTest, SummaryBlanksRepeatedNamesAgainstTheLineWrittenBefore) {
    OpenLog();
    Add({Visit(At(0, 0), kLab, kNews, "/a"), Visit(At(0, 1), kLab, kShop, "/b"),
         Visit(At(0, 2), kPc2, kShop, "/c")});
    params_.BaseCode = 0;
    params_.SortOrder = 3;
    params_.Since = static_cast<int32_t>(At(0, 0));
    params_.Until = static_cast<int32_t>(At(1, 0));
    const std::string text = RunToText();
    const std::string header = Line({{"Name", 20}, {"Category", 20}, {"Site", 20},
                                     {"First Access", 20}, {"Last Access", 30}, {"Hits", 10},
                                     {"Volume", 10}});
    EXPECT_EQ(text,
              header +
                  Line({{"[Lab]", 20}, {"News", 20}, {"[news.example.org]", 20},
                        {"Sun Sep  9 02:00:00 2001", 20}, {"Sun Sep  9 02:00:00 2001", 30},
                        {"1", 10}, {"1 KB", 10}}) +
                  Line({{" ", 20}, {"Shopping", 20}, {"[www.example.com]", 20},
                        {"Sun Sep  9 02:00:01 2001", 20}, {"Sun Sep  9 02:00:01 2001", 30},
                        {"1", 10}, {"1 KB", 10}}) +
                  Line({{"[PC2]", 20}, {"Shopping", 20}, {"[www.example.com]", 20},
                        {"Sun Sep  9 02:00:02 2001", 20}, {"Sun Sep  9 02:00:02 2001", 30},
                        {"1", 10}, {"1 KB", 10}}));
}

TEST_F(AccessReportTest, AFailingQueryLogsErrorFourWithAWriter) {
    DropQueryAccessLog();
    params_.BaseCode = 1;
    params_.Since = static_cast<int32_t>(At(0, 0));
    params_.Until = static_cast<int32_t>(At(1, 0));
    bool completed = true;
    RunToText(&completed);
    EXPECT_FALSE(completed);
    EXPECT_NE(Log().find(":Error:4\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace reports_test
