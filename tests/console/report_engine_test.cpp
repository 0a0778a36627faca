// The console's report data objects against the real engine on loopback: the engine's console
// listener on a port of its own, a statistics file and an access log written by the engine's own
// writers (the report tests' site: PC2, Lab, the shop and the news site), and each report asked
// for and read back by the console's data object of its kind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/report_data.h"
#include "console/report_parsers.h"
#include "console/traffic_type_list.h"
#include "include/console/console_port.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/headless_host.h"
#include "tests/engine/reports/access_log_report_fixture.h"
#include "tests/engine/reports/mail_map_fixture.h"

// The report fixtures reset this limit of their allocation tests; this program refuses nothing.
std::atomic<std::size_t> g_refuse_from{0};

namespace reports_test {
namespace {

class ConsoleOwner : public console::ReportDataOwner {
public:
    void OnReportDone(console::VTLReportData*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// A fixture of the engine's report tests with the console's side: its state, its traffic types
// (in its vtl.cfg the engine's types of the site: All, Web, Mail, IPX) and the headless host
// whose loop carries the console's socket.
template <typename Base>
class ConsoleReports : public Base {
protected:
    ConsoleReports() {
        console::ResetConsoleState();
        const std::string cfg = this->site_.root().ProgramDir() + "/vtl.cfg";
        std::ofstream(cfg) << "[Traffics]\n0=All,C0C0C0,0,0:0\n1=Web,FF0000,1,40050:FFFFFFFF\n"
                              "2=Mail,FF,2,40019:FFFFFFFF\n3=IPX,FF00,3,60000:FFFF0000 70000:FFFF0000\n";
        EXPECT_TRUE(console::TheTrafficTypeList().Load(cfg));
        EXPECT_EQ(console::TheTrafficTypeList().Count(), 4);
    }
    ~ConsoleReports() override {
        console::TheTrafficTypeList().Load(nullptr);
        console::ResetConsoleState();
    }

    // Runs the report of `p` through the console's data object of its kind; the owner has the
    // completion codes.
    std::unique_ptr<console::VTLReportData> RunReport(console::ReportParams p) {
        if (!this->listener_.joinable()) this->StartServer();
        console::ScopedConsoleClientPort port(this->port_);
        p.NodeCount = static_cast<std::uint32_t>(p.NodeIds.size());
        owner_.codes.clear();
        std::unique_ptr<console::VTLReportData> data = console::CreateReportData(&p, &owner_);
        EXPECT_NE(data, nullptr);
        if (data && data->Start()) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            platform::ui::RunLoopUntil(
                [&] { return !owner_.codes.empty() || std::chrono::steady_clock::now() > end; });
        }
        EXPECT_EQ(console::TheConsoleState().runningReports, 0);
        return data;
    }

    platform::ui::HeadlessHost host_;
    ConsoleOwner owner_;
};

template <typename T>
const T& As(const std::unique_ptr<console::VTLReportData>& data) {
    const T* typed = dynamic_cast<const T*>(data.get());
    if (typed == nullptr) throw std::runtime_error("not the expected class");
    return *typed;
}

class ConsoleStatsReports : public ConsoleReports<ReportSocketFixture> {
protected:
    ConsoleStatsReports() { engine::ReportRowsSeam() = engine::DefaultReportRowsCalls(); }
};

// Lab with the shop in slice 0 and with the news site in slice 1, PC2 with the news site by mail
// in slice 0; and one of Lab's a day before, for the baseline.
std::vector<StatsRecord> ThreeConnections() {
    return {Record(kLab, kShop, 7, 9, 4, 80, At(0, 60) - 86400), Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)),
            Record(kPc2, kNews, 500, 5000, 4, 25, At(0, 200)), Record(kLab, kNews, 300, 4000, 4, 80, At(1, 100))};
}

TEST_F(ConsoleStatsReports, totals_by_traffic_type_with_cost_and_baseline) {
    OpenStats(ThreeConnections());
    params_.Flags = 0x1;
    params_.ColorBy = 3;
    params_.BreakBy = 2;
    params_.Options = 0x10000 | 0x400000 | 0x200000 | 0x80000;
    const auto data = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0});
    const auto& tt = As<console::TTReportData>(data);
    EXPECT_EQ(tt.Params().Since, static_cast<std::int32_t>(At(0, 0)));
    EXPECT_EQ(tt.Params().Until, static_cast<std::int32_t>(At(2, 0))) << "the range the engine answered";
    ASSERT_EQ(tt.SiteCount(), 4u);
    EXPECT_EQ(tt.FindSite(kShop)->NameText(), "[www.example.com]");
    EXPECT_EQ(tt.FindSite(kShop)->Category, kShopCategory);
    EXPECT_EQ(tt.FindNode(kLab)->Mac[5], 0x4C);
    ASSERT_EQ(tt.RowCount(), 2u);
    EXPECT_EQ(tt.Rows()[0].source, kPc2);
    EXPECT_EQ(tt.Rows()[0].destination, kNews);
    EXPECT_EQ(tt.Rows()[0].time, 200u);
    EXPECT_NEAR(tt.Rows()[0].cost, 200.0 / 3600 * 10, 1e-5);
    EXPECT_EQ(tt.Rows()[1].source, kLab);
    EXPECT_EQ(tt.Rows()[1].destination, kShop);
    EXPECT_EQ(tt.Rows()[1].volume, 25300);
    EXPECT_EQ(tt.Rows()[1].baseline, 1060);
    // The engine's Web and Mail are the console's types 1 and 2.
    EXPECT_EQ(tt.GetClassCount(), 4u);
    EXPECT_EQ(tt.ClassMap(), (std::vector<std::int32_t>{-1, 0, 1, -1}));
    EXPECT_EQ(tt.ClassValues(), (std::vector<std::int32_t>{0, 5500, 25300, 0}));
    EXPECT_EQ(tt.GetMaxValue(), 25300u);

    // A console that knows only "All": the engine's two columns belong to no class, and the
    // reply still completes.
    console::TheTrafficTypeList().Load(nullptr);
    const auto all_only = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0});
    EXPECT_EQ(As<console::TTReportData>(all_only).ClassMap(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(As<console::TTReportData>(all_only).RowCount(), 2u);
}

TEST_F(ConsoleStatsReports, a_timeline_over_every_slice_of_the_range) {
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)), Record(kPc2, kNews, 500, 5000, 4, 25, At(0, 200)),
               Record(kLab, kNews, 300, 4000, 4, 80, At(1, 100))});
    params_.BreakBy = 6;
    const auto data = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0});
    const auto& tl = As<console::TLReportData>(data);
    // Slices 0 to 2; per slice the totals, then per column each site (PC2, Lab).
    ASSERT_EQ(tl.RowCount(), 3u);
    EXPECT_EQ(tl.Rows()[0].first, At(0, 0));
    EXPECT_EQ(tl.Rows()[0].second, 200u);
    EXPECT_EQ(tl.Rows()[0].volume, 0x6784);
    EXPECT_EQ(tl.Rows()[2].first, At(2, 0));
    ASSERT_EQ(tl.Cells().size(), 6u);
    EXPECT_EQ(tl.Cells()[0].number, 200u);
    EXPECT_EQ(tl.Cells()[0].volume, 5500);
    EXPECT_EQ(tl.Cells()[1].volume, 21000);
    EXPECT_EQ(tl.Cells()[3].volume, 4300);
    EXPECT_EQ(tl.Sites()[1].EndpointID, kLab);
}

TEST_F(ConsoleStatsReports, a_report_deleted_while_it_runs_is_counted_out) {
    OpenStats(ThreeConnections());
    StartServer();
    console::ScopedConsoleClientPort port(port_);
    console::ReportParams p = params_;
    auto data = console::CreateReportData(&p, &owner_);
    ASSERT_TRUE(data->Start());
    EXPECT_EQ(console::TheConsoleState().runningReports, 1);
    data.reset();
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
    EXPECT_TRUE(owner_.codes.empty());
    // The engine lets the connection go.
    platform::ui::RunLoopUntil([] { return true; });
    EXPECT_TRUE(engine_test::WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
}

class ConsoleAccessReports : public ConsoleReports<AccessLogReportTest> {
protected:
    ConsoleAccessReports() {
        OpenStats({});
        OpenLog();
        params_.Since = static_cast<std::int32_t>(At(0, 0));
        params_.Until = static_cast<std::int32_t>(At(10, 0));
    }
};

TEST_F(ConsoleAccessReports, access_lines) {
    Add({Access(At(0, 0), kLab, kShop, "/index.html", 4000, 7), Access(At(0, 1), kLab, kShop, "from:a to:b", 10, 1, 4, 25),
         Access(At(0, 5), kPc2, kNews, "news:a.b\nXREF", 300, 2)});
    const auto data = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0});
    const auto& url = As<console::UrlReportData>(data);
    ASSERT_EQ(url.RowCount(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(url.Rows()[0].numbers, url.Rows()[0].numbers + 5),
              (std::vector<std::uint32_t>{At(0, 0), kLab, kShop, 4000, 7}));
    EXPECT_EQ(url.Rows()[0].text, "http://www.example.com/index.html");
    EXPECT_EQ(url.Rows()[1].numbers[1], kPc2);
    EXPECT_EQ(url.Rows()[1].text, "news:a.b");
    EXPECT_EQ(url.SiteCount(), 4u);
}

TEST_F(ConsoleAccessReports, application_performance_with_base_code_3_sent_as_5) {
    Add({Access(At(0, 0), kLab, kShop, "/a", 3000, 10), Access(At(0, 10), kLab, kShop, "/b", 1000, 5)});
    params_.BreakBy = 12;
    params_.BaseCode = 3;
    const auto data = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0}) << "the engine echoes BaseCode 5";
    const auto& pd = As<console::PDReportData>(data);
    EXPECT_EQ(pd.Params().BaseCode, 5u);
    ASSERT_EQ(pd.RowCount(), 2u);
    EXPECT_EQ(pd.Rows()[0].Time, At(0, 0));
    EXPECT_EQ(pd.Rows()[0].Node, kLab);
    EXPECT_EQ(pd.Rows()[0].Peer, kShop);
    EXPECT_EQ(pd.Rows()[0].Application, 1u);
    EXPECT_EQ(pd.Rows()[0].Duration, 15u);
    EXPECT_EQ(pd.Rows()[0].Volume, 4000u);
    EXPECT_EQ(pd.Rows()[0].Count, 1);
    EXPECT_EQ(pd.ZeroRowCount(), 0u);
}

class ConsoleMailReports : public ConsoleReports<MailMapFixture> {};

TEST_F(ConsoleMailReports, every_mail_with_its_subject) {
    constexpr std::uint32_t t1 = At(1, 10);
    constexpr std::uint32_t t2 = At(1, 20);
    constexpr std::uint32_t t3 = At(1, 30);
    AddMail(MailRow(t1, kSales, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>TO:<carl@far.example>", 1000, 4, 25,
                    "Quarterly\r\nnumbers"));
    AddMail(MailRow(t2, kNews, kPc2, "FROM:<zed@far.example>TO:<dan@inside.example>", 3000, 11, 0, "Hello: you"));
    AddMail(MailRow(t3, kLab, kAccounting, "from:<eve@inside.example>to:<Dan@Inside.example>", 500, 5, 0));
    params_.SortOrder = 0;  // by time
    const auto data = RunReport(params_);
    ASSERT_EQ(owner_.codes, std::vector<int>{0});
    const auto& smtp = As<console::SmtpReportData>(data);
    ASSERT_EQ(smtp.RowCount(), 4u);
    EXPECT_EQ(smtp.Rows()[0].sender, "ann@corp.example");
    EXPECT_EQ(smtp.Rows()[0].receiver, "bob@far.example");
    EXPECT_EQ(smtp.Rows()[0].subject, "Quarterly");
    EXPECT_EQ(smtp.Rows()[1].receiver, "carl@far.example");
    const console::SmtpRow& zed = smtp.Rows()[2];
    EXPECT_EQ(zed.sender, "zed@far.example");
    EXPECT_EQ(zed.receiver, "dan@inside.example");
    EXPECT_EQ(zed.Time(), t2);
    EXPECT_EQ(zed.Volume(), 3000u);
    EXPECT_EQ(zed.Duration(), 7u);
    EXPECT_EQ(zed.subject, "Hello: you");
    EXPECT_EQ(smtp.Rows()[3].subject, "");
    EXPECT_TRUE(smtp.HasSubjects());
}

}  // namespace
}  // namespace reports_test
