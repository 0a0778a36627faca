// Text report files: each report kind's lines through a text-mode writer, byte for byte, from
// small statistics files, under the C locale and Berlin's time zone; the event list, the alert
// lines, the node table's orders and card makers, and the chart page with its image seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/setup_registry.h"
#include "engine/core/temp_directory.h"
#include "engine/reports/report_text_files.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "tests/engine/reports/refused_allocations.h"
#include "tests/engine/reports/report_text_fixture.h"
#include "tests/platform/jpeg/jpeg_codec.h"

namespace reports_test {
namespace {

// ---- BreakBy 1 and 2

TEST_F(TextFilesTest, CostTableEndsWithDashesAndTheTotalCost) {
    // Active times of 360, 720 and 180 seconds at 10 an hour.
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 360)),
               Record(kPc2, kNews, 100, 2000, kTcp, 80, At(1, 720)),
               Record(kLab, kShop, 100, 2000, kTcp, 80, At(2, 180))});
    params_.Options |= 0x400000;  // IncludeCost
    const auto row = [](const char* name, const char* time, const char* cost) {
        return Line(Left(name, 40) + Left(time, 10) + Left("2 KB", 10) + Right(cost, 10));
    };
    const std::string expected = Line(Left("Name", 40) + Left("Time", 10) + Left("Volume", 10) + Right("Cost", 10)) +
                                 row("[Sales]", "0:06", "1.00") + row("[PC2]", "0:12", "2.00") +
                                 row("[Lab]", "0:03", "0.50") + Line(std::string(70, '-')) +
                                 Line(Left("Total", 40) + Left(" ", 10) + Left(" ", 10) + Right("3.50", 10));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, RatingBarHoldsEachSeriesCellThenTheActiveTime) {
    // Not rated 60 s, neutral none, unproductive 30 s, productive 10 s, in three slices.
    OpenStats({Rated(kSales, kBareSite, At(0, 60)), Rated(kSales, kNews, At(1, 30)),
               Rated(kSales, kShop, At(2, 10))});
    params_.BreakBy = 1;
    params_.ColorBy = 5;
    const std::string expected =
        Line(Left("Name", 40) + Left("Time", 10) + Left("Volume", 10) + Right("Rating", 30)) +
        Line(Left("[Sales]", 40) + Left("0:02", 10) + Left("6 KB", 10) + Right("60;0;30;10;100;", 30));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, RatingSharesOfEachNodeAreRoundedPercentages) {
    OpenStats({Rated(kSales, kBareSite, At(0, 1)), Rated(kSales, kNews, At(1, 1)),
               Rated(kSales, kShop, At(2, 1))});
    params_.CmdID = 5;
    params_.ColorBy = 5;
    const std::string expected =
        Line(Left("Name", 20) + Left("Productive", 30) + Left("Unproductive", 30) + Left("Neutral", 30) +
             Left("Not Rated", 30)) +
        Line(Left("[Sales]", 20) + Left(" 33%", 30) + Left(" 33%", 30) + Left("  0%", 30) + Left(" 33%", 30));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, MainDestinationAndBaselineColumns) {
    // The baseline is the day before (BaseCode 0): one record there, one in the report.
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 120) - 86400),
               Record(kSales, kNews, 100, 2000, kTcp, 80, At(0, 240))});
    params_.Options |= 0x80000 | 0x200000;  // ShowMainDestination, IncludeBaseline
    params_.BaseCode = 0;
    // The report starts 2001-09-09 04:00 in Berlin: the baseline on the 8th.
    const std::string expected =
        Line(Left("Name", 40) + Left("Time", 10) + Left("Volume", 10) + Right("Main Destination", 30) +
             "  Baseline(9/8/2001)") +
        Line(Left("[Sales]", 40) + Left("0:04", 10) + Left("2 KB", 10) + Right("[news.example.org]", 30) +
             Right("0:02", 10));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, BaselineTitleDatesTheBaselinePeriodTheRunUsed) {
    struct Case {
        const char* what;
        uint32_t base_code;
        DBTime base_date;
        DBTime since;
        const char* date;
    };
    const Case cases[] = {
        {"the day of BaseDate", 3, Utc(2025, 2, 14, 12), Utc(2025, 3, 4, 9), "2/14/2025"},
        // Tuesday 4 March 2025: a day back is that Monday, whatever today is.
        {"a day back from a past Tuesday", 0, 0, Utc(2025, 3, 4, 9), "3/3/2025"},
        {"seven days back", 1, 0, Utc(2025, 3, 4, 9), "2/25/2025"},
    };
    SetNow(Utc(2025, 6, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, c.since + 60)});
        params_.Since = static_cast<int32_t>(c.since);
        params_.Until = static_cast<int32_t>(c.since + 3600);
        params_.Options = 0x10000 | 0x200000;
        params_.BaseCode = c.base_code;
        params_.BaseDate = c.base_date;
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].substr(60), std::string("  Baseline(") + c.date + ")");
    }
}

TEST_F(TextFilesTest, PortVolumesNameEachPortFromThePortList) {
    site_.root().WriteProgramFile("ipport.ini", "[Port]\r\n80=http\r\n");
    OpenStats({Record(kSales, kShop, 1000, 1000, kTcp, 80, At(0, 60)),
               Record(kSales, kShop, 3000, 3000, kTcp, 8080, At(0, 60))});
    params_.CmdID = 14;
    params_.ColorBy = 6;
    params_.Flags = 0x1;
    const std::string expected = Line(Left("Name", 20) + "http;#8080;") +
                                 Line(Left("[Sales]", 20) + "2 KB;6 KB;");
    EXPECT_EQ(Written(), expected);
}

// ---- BreakBy 4, 5 and 9

TEST_F(TextFilesTest, HoursRunFromTheFirstToTheLastLocalHourEitherWay) {
    // 15 January 2025, 10:20 to 13:05 in Berlin (UTC+1).
    const DBTime since = Utc(2025, 1, 15, 9, 20);
    const DBTime until = Utc(2025, 1, 15, 12, 5);
    SetNow(Utc(2025, 1, 16));
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, since + 60),  // 10:21, 360 s into 10:15
               Record(kSales, kShop, 100, 2000, kTcp, 80, until - 120)});  // 13:03, 180 s
    params_.Since = static_cast<int32_t>(since);
    params_.Until = static_cast<int32_t>(until);
    params_.BreakBy = 5;
    const auto row = [](const char* hour, const char* time, const char* volume) {
        return Line(Left(hour, 20) + Left(time, 20) + Left(volume, 20));
    };
    const std::string header = Line(Left("Hour", 20) + Left("Time", 20) + Left("Volume", 20));
    const std::string ten = row("01/15/2025 10:00", "0:06", "2 KB");
    const std::string eleven = row("01/15/2025 11:00", "0:00", "0 KB");
    const std::string twelve = row("01/15/2025 12:00", "0:00", "0 KB");
    const std::string one = row("01/15/2025 13:00", "0:03", "2 KB");
    EXPECT_EQ(Written(), header + ten + eleven + twelve + one);
    params_.Flags = 0x4;
    EXPECT_EQ(Written(), header + one + twelve + eleven + ten);
}

TEST_F(TextFilesTest, DaysAcrossTheSpringChangeAreOneRowPerLocalDate) {
    // 29 to 31 March 2025: the 30th has 23 hours in Berlin.
    const DBTime since = Utc(2025, 3, 29, 11);
    const DBTime until = Utc(2025, 3, 31, 10);
    SetNow(Utc(2025, 4, 1));
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, since + 60),
               Record(kSales, kShop, 100, 2000, kTcp, 80, Utc(2025, 3, 30, 11) + 60),
               Record(kSales, kShop, 100, 2000, kTcp, 80, until - 840)});
    params_.Since = static_cast<int32_t>(since);
    params_.Until = static_cast<int32_t>(until);
    params_.BreakBy = 4;
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Left("Date", 20) + Left("Time", 20) + Left("Volume", 20));
    EXPECT_EQ(lines[1], Left("3/29/2025", 20) + Left("0:01", 20) + Left("2 KB", 20));
    EXPECT_EQ(lines[2], Left("3/30/2025", 20) + Left("0:01", 20) + Left("2 KB", 20));
    EXPECT_EQ(lines[3], Left("3/31/2025", 20) + Left("0:01", 20) + Left("2 KB", 20));
}

TEST_F(TextFilesTest, RatingSharesOfAnIntervalNameTheirTopTalkers) {
    OpenStats({Rated(kSales, kBareSite, At(0, 60)), Rated(kPc2, kShop, At(0, 30)),
               Rated(kLab, kShop, At(1, 10))});
    params_.Until = static_cast<int32_t>(At(3, 0));  // one local hour, 04:00
    params_.BreakBy = 5;
    params_.ColorBy = 5;
    params_.Options |= 0x80000;  // ShowMainDestination
    const std::string expected =
        Line(Left("Hour", 20) + Left("Productive", 30) + Left("Unproductive", 30) + Left("Neutral", 30) +
             Left("Not Rated", 30)) +
        Line(Left("09/09/2001 04:00", 20) + Left(" 40% " + Left("[PC2]", 25), 30) + Left("0%", 30) +
             Left("0%", 30) + Left(" 60% " + Left("[Sales]", 25), 30));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, AnIntervalArrayThatCannotBeHadIsLoggedAndNoRowIsWritten) {
    // One row by 20000 ports: the day's time array is 80000 bytes, far above anything else the
    // run allocates.
    std::vector<StatsRecord> records;
    for (uint16_t port = 1; port <= 20000; ++port) {
        records.push_back(Record(kSales, kShop, 1, 1, kTcp, port, At(0, 60)));
    }
    OpenStats(records);
    params_.BreakBy = 4;
    params_.ColorBy = 6;
    g_refuse_from = 64 * 1024;
    const std::string text = Written();
    g_refuse_from = 0;
    EXPECT_EQ(text, Line(Left("Date", 20) + Left("Time", 20) + Left("Volume", 20)));
    EXPECT_NE(Log().find(":Error:62"), std::string::npos) << Log();
}

TEST_F(TextFilesTest, SharesByCategoryFollowTheirSortOrder) {
    // Shopping 60 s, News 30 s, Other 10 s.
    OpenStats({Rated(kSales, kShop, At(0, 60)), Rated(kPc2, kNews, At(0, 30)),
               Rated(kLab, kBareSite, At(1, 10))});
    params_.BreakBy = 9;
    params_.ColorBy = 4;
    params_.Options |= 0x80000;
    const auto row = [](const char* name, const char* share, const char* top) {
        return Line(Left(name, 20) + Left(share, 20) + top);
    };
    const std::string header = Line(Left("Category", 20) + Left("Share", 20) + "Top Talker");
    const std::string other = row("Other", " 10%", "[Lab]");
    const std::string shopping = row("Shopping", " 60%", "[Sales]");
    const std::string news = row("News", " 30%", "[PC2]");
    struct Case {
        uint32_t sort_order;
        std::string rows;
    };
    const Case cases[] = {
        {0, other + shopping + news},  // key order: 0, 7, 9
        {2, news + other + shopping},  // by name
        {3, shopping + news + other},  // by total, largest first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort_order);
        params_.SortOrder = c.sort_order;
        EXPECT_EQ(Written(), header + c.rows);
    }
}

// ---- BreakBy 8 and the alert lines

TEST_F(TextFilesTest, EventListNamesNodePartnerAndThePartnersCategory) {
    StatsRecord blocked = records::StatsEvent::Make(records::StatsEvent::kBlockCount, At(0, 30));
    blocked.id1 = kPc2;
    blocked.id2 = kShop;
    OpenStats({blocked});
    params_.BreakBy = 8;
    params_.Options = 0;
    params_.TrafficValue = 4;
    // The slice start, 2001-09-09 04:00 in Berlin, in the C library's "%c".
    const std::string expected =
        Line(Left("Time", 30) + Left("Name", 40) + Left("Site", 40) + Left("Category", 20)) +
        Line(Left("Sun Sep  9 04:00:00 2001", 30) + Left("[PC2]", 40) + Left("[www.example.com]", 40) +
             Left("Shopping", 20));
    EXPECT_EQ(Written(), expected);
}

TEST_F(TextFilesTest, ThresholdLinesForRowsAboveItAndForTheTotal) {
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 600)),
               Record(kPc2, kShop, 100, 2000, kTcp, 80, At(0, 120))});
    int lines = -1;
    int total_lines = -1;
    engine::ReportRowsSeam().WriteTextReport = [&](ReportQueryContext& context) {
        lines = engine::WriteThresholdLines(context, 300, false);
        total_lines = engine::WriteThresholdLines(context, 300, true);
        EXPECT_EQ(engine::WriteThresholdLines(context, 600, true), 0);
        return true;
    };
    const std::string text = Written();
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(total_lines, 1);
    EXPECT_EQ(text, Left("[Sales]", 30) + " usage " + Left("0:10", 20) + " exceeded threshold value of 0:05\n" +
                        Left("Total Usage", 30) + " usage " + Left("0:10", 20) +
                        " exceeded threshold value of 0:05\n");
}

TEST_F(TextFilesTest, KindsWithoutALayoutAreLoggedAndWriteNothing) {
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 60))});
    for (const uint32_t kind : {6u, 7u, 10u, 11u}) {
        SCOPED_TRACE(kind);
        params_.BreakBy = kind;
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        // The kinds that run by themselves reach the text report as a stand-in would.
        if (kind != 6) {
            console::ReportParams params = params_;
            ReportQueryContext context(params);
            ReportWriter writer;
            context.writer = &writer;
            EXPECT_FALSE(engine::WriteTextReport(context));
        } else {
            EXPECT_EQ(Written(), "");
        }
        EXPECT_NE(Log().find("Report can't be saved to file"), std::string::npos);
        engine::SetEngineLogPath(site_.root().ProgramDir() + "/vtldata.log");
        fs::DeleteFile(site_.root().ProgramDir() + "/vtldata.log");
    }
}

// ---- BreakBy 3

TEST_F(NodeTableTest, AddressOrderWithMacsAndCardMakers) {
    const auto row = [](const char* ip, const char* mac, const char* name, const char* maker) {
        return Line(Left(ip, 20) + Left(mac, 20) + Left(name, 20) + Left(maker, 20));
    };
    const std::string expected = row("IP", "MAC", "Name", "Card Maker") +
                                 row("10.0.0.9", "00-10-5A-00-00-01", "[bravo]", "alpha net") +
                                 row("10.0.0.10", "00-A0-C9-12-34-56", "[Alpha]", "Zeta Cards") +
                                 row("10.0.0.200", "00-01-02-00-00-02", "[Charlie]", " ");
    EXPECT_EQ(Written(), expected);
}

TEST_F(NodeTableTest, EachSortOrderAndItsReverse) {
    const std::string a = "[Alpha]", b = "[bravo]", c = "[Charlie]";
    struct Case {
        const char* what;
        uint32_t sort_order;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"address", 0, {b, a, c}},
        {"MAC text", 1, {c, b, a}},
        {"name without case", 2, {a, b, c}},
        {"card maker without case, none first", 3, {c, b, a}},
        {"id", 4, {a, b, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        params_.SortOrder = k.sort_order;
        params_.Flags = 0;
        EXPECT_EQ(Order(), k.order);
        params_.Flags = 0x4;
        EXPECT_EQ(Order(), std::vector<std::string>(k.order.rbegin(), k.order.rend()));
    }
}

TEST_F(NodeTableTest, AMissingVendorFileLeavesTheMakerBlank) {
    fs::DeleteFile(site_.root().ProgramDir() + "/advendor.ini");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(60), Left(" ", 20));
}

// ---- BreakBy 13

class ChartPageTest : public TextFilesTest {
  protected:
    ChartPageTest() {
        OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 60))});
        params_.BreakBy = 13;
        EXPECT_TRUE(engine::MakeEngineTempDirectory());
    }

    void SetRoot(const std::string& root) {
        ASSERT_EQ(platform::profile::Profile(".\\vtldata.ini").WriteString("VTLDATA", "WebServerRoot", root),
                  fs::Error::kSuccess);
    }

    // The chart page in HTML mode from a template whose chart cell is `cell`; the number in its
    // image address, -1 when it has none.
    int Page(const std::string& cell) {
        ReportWriter writer;
        writer.params = params_;
        writer.mode = engine::kReportModeHtml;
        writer.working_size = 4096;
        writer.html_template = "<TABLE><TR><TD>x</TD></TR><TR>" + cell + "</TR></TABLE>";
        EXPECT_EQ(writer.output.Open(output_, fs::Access::kWrite, fs::Share::kRead,
                                     fs::Disposition::kCreateAlways),
                  fs::Error::kSuccess);
        console::ReportParams params = params_;
        ReportQueryContext context(params);
        context.writer = &writer;
        engine::RunReport(context);
        EXPECT_EQ(writer.rows_written, 0u);
        writer.Release();
        const std::string html = test_support::ReadFile(output_);
        const size_t at = html.find("<IMG SRC=\"/main.jpg?");
        EXPECT_NE(at, std::string::npos) << html;
        return at == std::string::npos ? -1 : std::stoi(html.substr(at + 20));
    }

    // The size of the JPEG at `path`; 0x0 when it does not decode.
    static std::pair<int, int> ImageSize(const std::string& path) {
        test_support::RgbImage image;
        if (!test_support::DecodeJpegFile(path, &image)) return {0, 0};
        return {static_cast<int>(image.width), static_cast<int>(image.height)};
    }
    // The names in `directory`, sorted.
    static std::vector<std::string> Names(const std::string& directory) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ChartPageTest, WithoutARootThePageSaysWhereToSetIt) {
    const std::string text = Written();
    EXPECT_EQ(text, "\r\nUnable to locate web server root directory. Please modify WebServerRoot statement "
                    "under section VTLDATA in .\\vtldata.ini.<BR>");
    // Nothing drawn: no picture anywhere in the site, nor its bitmap in the temporary directory.
    const std::string site = site_.root().ProgramDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
        EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();
    }
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

TEST_F(ChartPageTest, TheImageCellAddressesANewNumberEachRun) {
    const std::string root = site_.root().ProgramDir() + "/htdocs";
    ASSERT_EQ(fs::CreateDirectory(root), fs::Error::kSuccess);
    SetRoot(root + "/");
    const std::string cell = "<TD><IMG SRC=\"#chart#\" WIDTH=640 HEIGHT=200></TD>";
    const int first = Page(cell);
    EXPECT_EQ(ImageSize(root + "/main.jpg"), std::make_pair(640, 200));
    ASSERT_EQ(fs::DeleteFile(root + "/main.jpg"), fs::Error::kSuccess);
    const int second = Page(cell);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(ImageSize(root + "/main.jpg"), std::make_pair(640, 200)) << "drawn again";
    // Drawn beside main.jpg and renamed over it: no other file is left in the root.
    EXPECT_EQ(Names(root), std::vector<std::string>{"main.jpg"});
}

// The run's timeline is filled before the chart is drawn: other traffic, another picture.
TEST_F(ChartPageTest, ThePictureShowsTheRunsTraffic) {
    const std::string root = site_.root().ProgramDir() + "/htdocs";
    ASSERT_EQ(fs::CreateDirectory(root), fs::Error::kSuccess);
    SetRoot(root);
    const std::string cell = "<TD><IMG SRC=\"#chart#\"></TD>";
    test_support::RgbImage small, large;
    EXPECT_GE(Page(cell), 0);
    ASSERT_TRUE(test_support::DecodeJpegFile(root + "/main.jpg", &small));
    OpenStats({Record(kSales, kShop, 100, 2000, kTcp, 80, At(0, 60)),
               Record(kSales, kShop, 9000, 900000, kTcp, 80, At(5, 60))});
    EXPECT_GE(Page(cell), 0);
    ASSERT_TRUE(test_support::DecodeJpegFile(root + "/main.jpg", &large));
    EXPECT_NE(small.rgb, large.rgb);
}

TEST_F(ChartPageTest, TheApachePathGivesTheRootAndTheDefaultSize) {
    const std::string apache = site_.root().ProgramDir() + "/apache";
    ASSERT_EQ(fs::CreateDirectory(apache), fs::Error::kSuccess);
    ASSERT_EQ(fs::CreateDirectory(apache + "/htdocs"), fs::Error::kSuccess);
    platform::registry::Key key;
    ASSERT_EQ(platform::registry::Key::Create(engine::kSetupKey, &key), fs::Error::kSuccess);
    ASSERT_EQ(key.SetString("ApachePath", apache), fs::Error::kSuccess);
    EXPECT_EQ(engine::GetWebServerRoot(), apache + "/htdocs");
    EXPECT_GE(Page("<TD><IMG SRC=\"#chart#\"></TD>"), 0);
    EXPECT_EQ(ImageSize(apache + "/htdocs/main.jpg"), std::make_pair(500, 300));
}

// The page's own call, end to end: the run's chart drawn, converted by the JPEG library and put
// in main.jpg's place, with neither the page's file nor the bitmap left behind.
TEST_F(ChartPageTest, TheRunsChartIsDrawnIntoMainJpg) {
    const std::string root = site_.root().ProgramDir() + "/htdocs";
    ASSERT_EQ(fs::CreateDirectory(root), fs::Error::kSuccess);
    SetRoot(root);
    EXPECT_GE(Page("<TD><IMG SRC=\"#chart#\"></TD>"), 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"main.jpg"});
    test_support::RgbImage image;
    ASSERT_TRUE(test_support::DecodeJpegFile(root + "/main.jpg", &image));
    EXPECT_EQ(image.width, 500);
    EXPECT_EQ(image.height, 300);
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

}  // namespace
}  // namespace reports_test
