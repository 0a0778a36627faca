// The report data objects without a socket: the factory and its class table, the echo check, the
// sites, and each reply parser fed the replies the engine writes, frame by frame, whole and split
// at every point where the engine may end a frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/report_data.h"
#include "console/report_parsers.h"
#include "console/traffic_type_list.h"
#include "include/records/stats_record.h"

namespace {

using console::ReportParams;
using console::VTLReportData;

std::string HexText(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// A site of the "Sites" section: name, NUL, "%X," id, "%s," address, MAC digits, ",%X;" category.
std::string Site(const std::string& name, std::uint32_t id, const std::string& address, const std::string& mac,
                 std::uint32_t category) {
    return name + std::string(1, '\0') + HexText(id) + "," + address + "," + mac + "," + HexText(category) + ";";
}

// The section as the engine sends it: its last semicolon a line feed, and the frame ends there.
std::string SitesSection(const std::vector<std::string>& sites) {
    std::string text = "Sites=" + HexText(sites.size()) + ";";
    for (const std::string& s : sites) text += s;
    text.back() = '\n';
    return text;
}

constexpr std::uint32_t kLab = 0x00020005;
constexpr std::uint32_t kPc2 = 0x00010003;
constexpr std::uint32_t kShop = 0x80000011;
constexpr std::uint32_t kNews = 0x80000012;

const std::vector<std::string> kFourSites = {
    Site("[PC2]", kPc2, "10.1.0.3", "00A000000050", 0), Site("[Lab]", kLab, "10.1.0.4", "00A00000004C", 0),
    Site("[www.example.com]", kShop, "93.184.216.34", "", 7), Site("[news.example.org]", kNews, "198.51.100.7", "", 9)};

// How a frame of a fixture may be split where the engine ends frames: not at all (the echo),
// between sites, between any two tokens, between lines, or between the tokens of a mail row
// that come before its subject.
enum class Cut { kNone, kSites, kTokens, kLines, kMailRow };

struct Frame {
    Cut cut;
    std::string data;
};

bool IsDelimiter(char c) { return c == '=' || c == ',' || c == ';' || c == ':' || c == '>' || c == '\n'; }

std::vector<std::size_t> CutPoints(const Frame& frame) {
    std::vector<std::size_t> points;
    int delimiters = 0;
    for (std::size_t i = 0; i + 1 < frame.data.size(); ++i) {
        const char c = frame.data[i];
        switch (frame.cut) {
            case Cut::kNone:
                break;
            case Cut::kSites:
                if (c == ';') points.push_back(i + 1);
                break;
            case Cut::kTokens:
                if (IsDelimiter(c)) points.push_back(i + 1);
                break;
            case Cut::kLines:
                if (c == '\n') points.push_back(i + 1);
                break;
            case Cut::kMailRow:
                if (IsDelimiter(c) && ++delimiters < 7) points.push_back(i + 1);
                break;
        }
    }
    return points;
}

// The parameters' echo as the engine writes it, with Since and Until absolute.
std::string Echo(ReportParams p, std::int32_t since, std::int32_t until) {
    p.Since = since;
    p.Until = until;
    std::string text = console::FormatReportParams(p);
    for (const std::uint32_t id : p.NodeIds) text += console::FormatNodeId(id);
    return text + std::string(1, '\0');
}

constexpr std::int32_t kSince = 1700000000;
constexpr std::int32_t kUntil = 1700007200;

class RecordingOwner : public console::ReportDataOwner {
public:
    void OnReportDone(VTLReportData* data, int code) override {
        codes.push_back(code);
        done = data;
    }
    std::vector<int> codes;
    VTLReportData* done = nullptr;
};

// Hands the frames to the object as the socket does, then the end of the reply; the codes the
// owner heard.
std::vector<int> Feed(VTLReportData& data, RecordingOwner& owner, const std::vector<std::string>& frames) {
    for (const std::string& f : frames) {
        if (!data.ParseReply(f.data(), static_cast<unsigned>(f.size()), true)) break;
    }
    if (!data.IsCompleted()) data.ParseReply(nullptr, 0, false);
    return owner.codes;
}

std::vector<std::string> Datas(const std::vector<Frame>& frames) {
    std::vector<std::string> out;
    for (const Frame& f : frames) out.push_back(f.data);
    return out;
}

// Everything a view can read of an object, as text.
std::string Describe(const VTLReportData& data) {
    std::ostringstream out;
    const ReportParams& p = data.Params();
    out << "since " << p.Since << " until " << p.Until << " flags " << p.Flags << "\n";
    for (const console::SiteRecord& s : data.Sites()) {
        out << "site " << std::hex << s.EndpointID << " " << s.NameText() << " " << s.Address << " ";
        for (const std::uint8_t m : s.Mac) out << int{m} << ".";
        out << " " << int{s.Category} << std::dec << "\n";
    }
    out << "classes " << data.ReplyClassCount() << ":";
    for (const std::int32_t c : data.ClassMap()) out << " " << c;
    out << "\n";
    if (const auto* tt = dynamic_cast<const console::TTReportData*>(&data)) {
        for (const console::TTRow& r : tt->Rows()) {
            out << r.index << " " << r.source << " " << r.destination << " " << r.time << " " << r.volume << " "
                << r.cost << " " << r.baseline << "\n";
        }
        for (const std::int32_t v : tt->ClassValues()) out << v << ",";
    } else if (const auto* tl = dynamic_cast<const console::TLReportData*>(&data)) {
        for (const console::TLRow& r : tl->Rows()) {
            out << r.index << " " << r.first << " " << r.second << " " << r.volume << "\n";
        }
        for (const console::TLCell& c : tl->Cells()) out << c.number << "/" << c.volume << ",";
    } else if (const auto* pd = dynamic_cast<const console::PDReportData*>(&data)) {
        out << "zero " << pd->ZeroRowCount() << "\n";
        for (const console::PDRow& r : pd->Rows()) {
            out << r.Time << " " << r.Node << " " << r.Peer << " " << r.Application << " " << r.Duration << " "
                << r.Throughput << " " << r.Volume << " " << r.DataVolume << " " << r.OverheadVolume << " "
                << r.ErrorVolume << " " << r.Count << " " << r.Units << " " << r.UnitSize << " " << r.UnitsB
                << " " << r.ErrorPct << "\n";
        }
    } else if (const auto* url = dynamic_cast<const console::UrlReportData*>(&data)) {
        for (const console::UrlRow& r : url->Rows()) {
            for (const std::uint32_t n : r.numbers) out << n << " ";
            out << r.text << "\n";
        }
    } else if (const auto* smtp = dynamic_cast<const console::SmtpReportData*>(&data)) {
        out << "subjects " << smtp->HasSubjects() << "\n";
        for (const console::SmtpRow& r : smtp->Rows()) {
            out << r.sender << "|" << r.receiver << "|" << r.Time() << " " << r.Volume() << " " << r.Duration()
                << " " << r.CountA() << " " << r.CountB() << "|" << r.subject << "\n";
        }
    } else if (const auto* perf = dynamic_cast<const console::PerfReportData*>(&data)) {
        for (const console::PerfSlice& s : perf->Slices()) out << s.index << ":" << s.number << " ";
        for (const console::PerfEntry& e : perf->Entries()) {
            for (const std::uint32_t n : e.numbers) out << n << ",";
        }
    }
    return out.str();
}

// The console's traffic types for the tests: All, Web and Mail.
class ReportDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::ResetConsoleState();
        const std::string file = ::testing::TempDir() + "report_data_vtl.cfg";
        std::ofstream(file) << "[Traffics]\n0=All,C0C0C0,0,0:0\n1=Web,FF0000,80,50\n2=Mail,FF,25,19\n";
        ASSERT_TRUE(console::TheTrafficTypeList().Load(file));
        ASSERT_EQ(console::TheTrafficTypeList().Count(), 3);
    }
    void TearDown() override {
        console::TheTrafficTypeList().Load(nullptr);
        console::ResetConsoleState();
    }

    std::unique_ptr<VTLReportData> Make(ReportParams p, RecordingOwner* owner = nullptr) {
        p.NodeCount = static_cast<std::uint32_t>(p.NodeIds.size());
        auto data = console::CreateReportData(&p, owner != nullptr ? owner : &owner_);
        EXPECT_NE(data, nullptr);
        return data;
    }

    // Runs the fixture whole and split at every cut point; each run must complete with `code`
    // and give the same object. The whole run's object.
    std::unique_ptr<VTLReportData> Run(const ReportParams& p, const std::vector<Frame>& frames, int code = 0) {
        auto whole = Make(p);
        owner_.codes.clear();
        EXPECT_EQ(Feed(*whole, owner_, Datas(frames)), std::vector<int>{code});
        EXPECT_EQ(whole->IsComplete(), code == 0);
        const std::string expected = Describe(*whole);
        int variants = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            for (const std::size_t at : CutPoints(frames[i])) {
                std::vector<std::string> split = Datas(frames);
                split[i] = frames[i].data.substr(0, at);
                split.insert(split.begin() + static_cast<std::ptrdiff_t>(i) + 1, frames[i].data.substr(at));
                RecordingOwner owner;
                auto data = Make(p, &owner);
                ++variants;
                EXPECT_EQ(Feed(*data, owner, split), std::vector<int>{code}) << "frame " << i << " cut at " << at;
                EXPECT_EQ(Describe(*data), expected) << "frame " << i << " cut at " << at;
            }
        }
        EXPECT_GT(variants, 0);
        return whole;
    }

    RecordingOwner owner_;
};

// The parameters of the fixtures: a report of the last two hours.
ReportParams Params(std::uint32_t break_by, std::uint32_t color_by) {
    ReportParams p;
    p.CmdID = 32817;
    p.Since = -7200;
    p.Until = 0;
    p.Flags = 0x4;
    p.Options = 0xD0000;
    p.BreakBy = break_by;
    p.ColorBy = color_by;
    p.Reserved = -1;
    return p;
}

template <typename T>
const T& As(const std::unique_ptr<VTLReportData>& data) {
    const T* typed = dynamic_cast<const T*>(data.get());
    EXPECT_NE(typed, nullptr);
    return *typed;
}

TEST_F(ReportDataTest, totals_with_cost_baseline_and_the_consoles_traffic_types) {
    ReportParams p = Params(2, 3);
    p.Flags = 0x5;  // by volume
    p.Options = 0xD0000 | 0x400000 | 0x200000;
    const std::vector<Frame> frames = {
        {Cut::kNone, Echo(p, kSince, kUntil)},
        {Cut::kSites, SitesSection(kFourSites)},
        {Cut::kTokens, "TrafficTypes=2;1;2\n"},
        {Cut::kTokens, "Rows:2\n"},
        {Cut::kTokens, "0>3:C8,157C;0.555556:0:0,157C\n"},
        {Cut::kTokens, "1>2:A0,62D4;0.444444:424:62D4,0\n"},
    };
    const auto data = Run(p, frames);
    const auto& tt = As<console::TTReportData>(data);
    EXPECT_EQ(tt.Params().Since, kSince) << "the echo's absolute times replace the relative ones";
    EXPECT_EQ(tt.Params().Until, kUntil);
    ASSERT_EQ(tt.RowCount(), 2u);
    const console::TTRow& first = tt.Rows()[0];
    EXPECT_EQ(first.source, kPc2);
    EXPECT_EQ(first.destination, kNews);
    EXPECT_EQ(first.time, 200u);
    EXPECT_EQ(first.volume, 0x157C);
    EXPECT_DOUBLE_EQ(first.cost, 0.555556);
    EXPECT_EQ(tt.Rows()[1].index, 1u);
    EXPECT_EQ(tt.Rows()[1].source, kLab);
    EXPECT_EQ(tt.Rows()[1].destination, kShop);
    EXPECT_EQ(tt.Rows()[1].baseline, 0x424);
    // The console's classes All, Web, Mail: Web reads column 0, Mail column 1, All none.
    EXPECT_TRUE(tt.UseClassMap());
    EXPECT_EQ(tt.GetClassCount(), 3u);
    EXPECT_EQ(tt.ClassMap(), (std::vector<std::int32_t>{-1, 0, 1}));
    EXPECT_EQ(tt.ClassValues(), (std::vector<std::int32_t>{0, 0x157C, 0x62D4, 0}));
    EXPECT_EQ(tt.GetMaxValue(), 0x62D4u);

    // The sites and their two maps: by id, and by node (a machine under any user).
    ASSERT_EQ(tt.SiteCount(), 4u);
    const console::SiteRecord& lab = tt.Sites()[1];
    EXPECT_EQ(lab.NameText(), "[Lab]");
    EXPECT_EQ(lab.Address, 0x0400010Au) << "network byte order";
    EXPECT_EQ(std::vector<int>(lab.Mac, lab.Mac + 6), (std::vector<int>{0x00, 0xA0, 0, 0, 0, 0x4C}));
    EXPECT_EQ(tt.Sites()[2].Category, 7);
    EXPECT_EQ(tt.FindSite(kLab), &lab);
    EXPECT_EQ(tt.FindSite(0x00070005), nullptr);
    EXPECT_EQ(tt.FindNode(0x00070005), &lab) << "another user of the same machine";
    EXPECT_EQ(tt.FindNode(kShop), &tt.Sites()[2]);
    EXPECT_EQ(tt.FindNode(0x80000005), nullptr) << "a remote id only by its value";

    // By time the largest row is the longest.
    ReportParams by_time = p;
    by_time.Flags = 0x4;
    std::vector<Frame> timed = frames;
    timed[0].data = Echo(by_time, kSince, kUntil);
    EXPECT_EQ(As<console::TTReportData>(Run(by_time, timed)).GetMaxValue(), 200u);
}

TEST_F(ReportDataTest, a_timeline_with_two_reply_classes_and_three_sites) {
    const ReportParams p = Params(6, 3);  // a timeline by traffic type: the reply names the classes
    const std::vector<Frame> frames = {
        {Cut::kNone, Echo(p, kSince, kUntil)},
        {Cut::kSites, SitesSection({kFourSites[0], kFourSites[1], kFourSites[2]})},
        {Cut::kTokens, "TrafficTypes=2;1;2\n"},
        {Cut::kTokens, "Rows:2\n"},
        {Cut::kTokens, HexText(kSince) + "=C8,6784:C8,157C;3C,5208;0,0;1,2;3,4;5,6\n"},
        {Cut::kTokens, HexText(kSince + 900) + "=64,10CC:0,0;64,10CC;0,0;0,0;0,0;7,80000000\n"},
    };
    const auto data = Run(p, frames);
    const auto& tl = As<console::TLReportData>(data);
    EXPECT_FALSE(tl.UseClassMap());
    EXPECT_EQ(tl.GetClassCount(), 2u);
    EXPECT_EQ(tl.ClassMap(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(tl.Rows().size(), 2u);
    EXPECT_EQ(tl.Rows()[1].index, 1u);
    EXPECT_EQ(tl.Rows()[1].first, static_cast<std::uint32_t>(kSince + 900));
    EXPECT_EQ(tl.Rows()[1].second, 0x64u);
    EXPECT_EQ(tl.Rows()[1].volume, 0x10CC);
    ASSERT_EQ(tl.Cells().size(), 12u);  // rows x classes x sites
    EXPECT_EQ(tl.Cells()[1].number, 0x3Cu);
    EXPECT_EQ(tl.Cells()[1].volume, 0x5208);
    EXPECT_EQ(tl.Cells()[5].volume, 6);
    EXPECT_EQ(tl.Cells()[11].number, 7u);
    EXPECT_EQ(tl.Cells()[11].volume, -2048);
}

TEST_F(ReportDataTest, application_performance_rows_and_the_lone_line_feed) {
    ReportParams p = Params(12, 1);
    p.BaseCode = 5;
    const std::vector<Frame> frames = {
        {Cut::kNone, Echo(p, kSince, kUntil)},
        {Cut::kSites, SitesSection({kFourSites[1], kFourSites[2]})},
        {Cut::kTokens, "Rows:3\n"},
        {Cut::kTokens, HexText(kSince) + ",0,1,1,F,0,FA0,0,0,0,1,1,FA0,0,0\n"},
        {Cut::kTokens, HexText(kSince) + ",0,FFFFFFFF,2,3,4,5,6,7,8,9,A,B,C,D\n0,1,5,0,0,0,0,0,0,0,0,0,0,0,12345\n"},
        {Cut::kTokens, "\n"},
    };
    const auto data = Run(p, frames);
    const auto& pd = As<console::PDReportData>(data);
    ASSERT_EQ(pd.RowCount(), 3u);
    const console::PDRow& first = pd.Rows()[0];
    EXPECT_EQ(first.Node, kLab);
    EXPECT_EQ(first.Peer, kShop);
    EXPECT_EQ(first.Application, 1u);
    EXPECT_EQ(first.Duration, 15u);
    EXPECT_EQ(first.Volume, 0xFA0u);
    EXPECT_EQ(first.Count, 1);
    EXPECT_EQ(first.UnitSize, 0xFA0);
    EXPECT_EQ(pd.Rows()[1].Peer, 0u) << "FFFFFFFF names no site";
    EXPECT_EQ(pd.Rows()[1].ErrorPct, 0xD);
    EXPECT_EQ(pd.Rows()[2].Node, kShop);
    EXPECT_EQ(pd.Rows()[2].Peer, 0u) << "an index past the sites";
    EXPECT_EQ(pd.Rows()[2].ErrorPct, 0x2345) << "kept in 16 bits";
    EXPECT_EQ(pd.ZeroRowCount(), 1u);
}

TEST_F(ReportDataTest, access_lines_to_the_lone_line_feed) {
    const ReportParams p = Params(7, 1);
    const std::string page = HexText(kSince) + ",20005,80000011,FA0,7,http://www.example.com/index.html\n";
    const std::string news = HexText(kSince + 5) + ",10003,80000012,12C,2,news:a.b, with, commas\n";
    const std::vector<Frame> frames = {
        {Cut::kNone, Echo(p, kSince, kUntil)},
        {Cut::kSites, SitesSection(kFourSites)},
        {Cut::kLines, page + news},
        {Cut::kLines, "\n"},
    };
    const auto data = Run(p, frames);
    const auto& url = As<console::UrlReportData>(data);
    ASSERT_EQ(url.RowCount(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(url.Rows()[0].numbers, url.Rows()[0].numbers + 5),
              (std::vector<std::uint32_t>{static_cast<std::uint32_t>(kSince), kLab, kShop, 4000, 7}));
    EXPECT_EQ(url.Rows()[0].text, "http://www.example.com/index.html");
    EXPECT_EQ(url.Rows()[1].text, "news:a.b, with, commas");
}

TEST_F(ReportDataTest, mail_rows_with_and_without_subject_and_receiver) {
    ReportParams p = Params(11, 1);
    p.BaseCode = 4;
    const std::string t = HexText(kSince + 10);
    const std::vector<Frame> frames = {
        {Cut::kNone, Echo(p, kSince, kUntil)},
        {Cut::kTokens, "Count:3\n"},
        {Cut::kMailRow, "ann@corp.example,bob@far.example," + t + ",3E8,7,0,0:Quarterly: numbers\n"},
        {Cut::kMailRow, "dan@inside.example,,0,DAC,0,0,2\n"},
        {Cut::kMailRow, "a-very-long-sender-name@corp.example,zed@far.example," + t + ",BB8,7,1,0\n"},
        {Cut::kTokens, "\n"},
    };
    const auto data = Run(p, frames);
    const auto& smtp = As<console::SmtpReportData>(data);
    ASSERT_EQ(smtp.RowCount(), 3u);
    const console::SmtpRow& first = smtp.Rows()[0];
    EXPECT_EQ(first.sender, "ann@corp.example");
    EXPECT_EQ(first.receiver, "bob@far.example");
    EXPECT_EQ(first.Time(), static_cast<std::uint32_t>(kSince + 10));
    EXPECT_EQ(first.Volume(), 1000u);
    EXPECT_EQ(first.Duration(), 7u);
    EXPECT_EQ(first.subject, "Quarterly: numbers");
    EXPECT_EQ(smtp.Rows()[1].receiver, "") << "summary rows have no receiver";
    EXPECT_EQ(smtp.Rows()[1].CountB(), 2);
    EXPECT_EQ(smtp.Rows()[1].subject, "");
    EXPECT_EQ(smtp.Rows()[2].sender, "a-very-long-sender-name@corp.ex") << "31 characters kept";
    EXPECT_EQ(smtp.Rows()[2].CountA(), 1);
    EXPECT_TRUE(smtp.HasSubjects());

    // Without any subject the object says so.
    const std::vector<Frame> plain = {frames[0], {Cut::kTokens, "Count:2\n"}, frames[3], frames[4], frames[5]};
    EXPECT_FALSE(As<console::SmtpReportData>(Run(p, plain)).HasSubjects());
}

TEST_F(ReportDataTest, slices_by_site_are_read_by_fixture) {
    // No report kind makes this object: it is made directly.
    console::PerfReportData perf;
    RecordingOwner owner;
    const std::vector<std::string> frames = {Echo(console::PerfReportData().Params(), 0, 0),
                                             SitesSection({kFourSites[1], kFourSites[2]}), "Slices:2\n",
                                             "5=1,2,3,4;5,6,7,8\n", "6=9,A,B,C;D,E,F,10\n"};
    EXPECT_TRUE(Feed(perf, owner, frames).empty()) << "no owner";
    EXPECT_TRUE(perf.IsCompleted());
    EXPECT_TRUE(perf.IsComplete());
    ASSERT_EQ(perf.Slices().size(), 2u);
    EXPECT_EQ(perf.Slices()[1].index, 1u);
    EXPECT_EQ(perf.Slices()[1].number, 6u);
    ASSERT_EQ(perf.Entries().size(), 4u);
    EXPECT_EQ(perf.Entries()[3].numbers[3], 0x10u);
}

// ---- The edge cases, as one table.

struct EdgeCase {
    const char* name;
    ReportParams params;
    std::vector<std::string> frames;
    int code;
    std::function<void(const VTLReportData&)> check;
};

std::vector<std::uint32_t> ManyIds(std::size_t count) {
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(0x7FFF0001u + static_cast<std::uint32_t>(i));
    return ids;
}

// The echo of `p` cut after `ids` of its ids, each piece ended by its NUL.
std::vector<std::string> EchoInTwo(const ReportParams& p, std::size_t ids) {
    std::string head = console::FormatReportParams([&] {
        ReportParams e = p;
        e.Since = kSince;
        e.Until = kUntil;
        return e;
    }());
    std::string tail;
    for (std::size_t i = 0; i < p.NodeIds.size(); ++i) (i < ids ? head : tail) += console::FormatNodeId(p.NodeIds[i]);
    return {head + std::string(1, '\0'), tail + std::string(1, '\0')};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Class indexes of the "TrafficTypes" section, many frames of them.
std::vector<std::string> ManyClasses(std::uint32_t count) {
    std::vector<std::string> frames = {"TrafficTypes=" + HexText(count) + ";"};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (frames.back().size() > 2000) frames.emplace_back();
        frames.back() += HexText(i) + (i + 1 == count ? "\n" : ";");
    }
    return frames;
}

TEST_F(ReportDataTest, edge_cases) {
    const ReportParams tt = Params(2, 1);
    const std::string echo = Echo(tt, kSince, kUntil);
    const std::string no_sites = "Sites=0\n";
    ReportParams with_300 = tt;
    with_300.NodeIds = ManyIds(300);
    with_300.NodeCount = 300;
    ReportParams one_more = with_300;
    one_more.NodeIds = ManyIds(301);
    ReportParams two_classes = Params(2, 2);
    ReportParams by_port = Params(2, 6);  // the reply names its classes
    ReportParams timeline = Params(13, 14);
    ReportParams pd = Params(12, 1);
    pd.BaseCode = 5;
    ReportParams mail = Params(11, 1);
    mail.BaseCode = 2;
    ReportParams other = tt;
    other.ColorBy = 2;
    const std::string bad_mac = SitesSection({Site("[Lab]", kLab, "10.1.0.4", "00A00000004", 0)});
    const std::string no_category = "Sites=1;[Lab]" + std::string(1, '\0') + "20005,10.1.0.4,,\n";

    const EdgeCase cases[] = {
        {"300 ids whose echo needs two frames", with_300,
         Join(EchoInTwo(with_300, 150), {no_sites, "TrafficTypes=0\n", "Rows:0\n"}), 0, {}},
        {"an echo with one id too many", with_300, {EchoInTwo(one_more, 301)[0]}, 12, {}},
        {"an echo whose parameters differ", tt, {Echo(other, kSince, kUntil)}, 12, {}},
        {"an echo of too few fields", tt, {std::string("1 2:3:4 5\0", 10)}, 12, {}},
        {"Sites=0 and the next section in the same frame", tt, {echo, "Sites=0;TrafficTypes=0;Rows:0\n"}, 0, {}},
        {"an 11-digit MAC address", tt, {echo, bad_mac}, 12, {}},
        {"a site without its category", tt, {echo, no_category}, 12, {}},
        {"2 classes, 3 rows: six values", two_classes,
         {Echo(two_classes, kSince, kUntil), no_sites, "TrafficTypes=2;0;1\n", "Rows:3\n",
          "0>0:1,1;1,2\n1>0:1,1;3,4\n", "2>0:1,1;5,6\n"},
         0,
         [](const VTLReportData& d) {
             EXPECT_EQ(dynamic_cast<const console::TTReportData&>(d).ClassValues(),
                       (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
         }},
        {"2 classes, 3 rows: a seventh value", two_classes,
         {Echo(two_classes, kSince, kUntil), no_sites, "TrafficTypes=2;0;1\n", "Rows:3\n",
          "0>0:1,1;1,2\n1>0:1,1;3,4\n", "2>0:1,1;5,6,7\n"},
         14, {}},
        {"TrafficTypes 0 with 2 rows", tt,
         {echo, SitesSection({kFourSites[1]}), "TrafficTypes=0\n", "Rows:2\n", "0>0:C8,10;1>FFFFFFFF:64,20\n"}, 0,
         [](const VTLReportData& d) {
             const auto& rows = dynamic_cast<const console::TTReportData&>(d).Rows();
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0].source, kLab);
             EXPECT_EQ(rows[0].time, 0xC8u);
             EXPECT_EQ(rows[1].index, 1u);
             EXPECT_EQ(rows[1].source, 0u);
             EXPECT_EQ(rows[1].volume, 0x20);
         }},
        {"volumes above 31 bits in megabytes; FFFFFFFF names no site", tt,
         {echo, SitesSection({kFourSites[1]}), "TrafficTypes=1;0\n", "Rows:1\n",
          "0>FFFFFFFF:1,80000000;7FFFFFFF\n"},
         0,
         [](const VTLReportData& d) {
             const auto& data = dynamic_cast<const console::TTReportData&>(d);
             EXPECT_EQ(data.Rows()[0].volume, -2048);
             EXPECT_EQ(records::DecodeStatsVolume(data.Rows()[0].volume), 0x80000000u);
             EXPECT_EQ(data.ClassValues(), std::vector<std::int32_t>{0x7FFFFFFF});
             EXPECT_EQ(data.Rows()[0].source, kLab);
             EXPECT_EQ(data.Rows()[0].destination, 0u);
         }},
        {"an empty frame after the echo and the sites", tt, {echo, no_sites, ""}, 15, {}},
        {"the reply ends inside the rows", tt, {echo, no_sites, "TrafficTypes=1;0\n", "Rows:2\n", "0>0:1,1;1\n"},
         15, {}},
        {"an error reply", tt, {std::string("Error:14\0", 9)}, 20, {}},
        {"an error reply after the echo", tt, {echo, std::string("Error:4\0", 8)}, 4, {}},
        {"an error reply of number 0", tt, {echo, std::string("Error:0\0", 8)}, 4, {}},
        {"a token without its end in the frame", tt, {echo, no_sites, "TrafficTypes=0\n", "Rows:2"}, 12, {}},
        {"a wrong keyword", tt, {echo, no_sites, "TrafficTypes=0\n", "Rowz:0\n"}, 12, {}},
        {"a class index that is not a number", tt, {echo, no_sites, "TrafficTypes=1;x\n"}, 12, {}},
        {"0x10000 rows of 0x10000 classes", by_port,
         Join({Echo(by_port, kSince, kUntil), no_sites}, Join(ManyClasses(0x10000), {"Rows:10000\n"})), 13, {}},
        {"a timeline whose rows x classes x sites pass the limit", timeline,
         {Echo(timeline, kSince, kUntil), SitesSection(kFourSites), "TrafficTypes=3;0;1;2\n", "Rows:300000\n"}, 13,
         {}},
        {"a traffic type the console does not know", Params(2, 3),
         {Echo(Params(2, 3), kSince, kUntil), no_sites, "TrafficTypes=2;1;5\n", "Rows:1\n", "0>0:1,1;2,3\n"}, 0,
         [](const VTLReportData& d) {
             const auto& data = dynamic_cast<const console::TTReportData&>(d);
             EXPECT_EQ(data.ClassMap(), (std::vector<std::int32_t>{-1, 0, -1}));
             EXPECT_EQ(data.ClassValues(), (std::vector<std::int32_t>{2, 3}));
         }},
        {"performance rows without sites are not read", pd,
         {Echo(pd, kSince, kUntil), no_sites, "Rows:1\n", "\n"}, 0, {}},
        {"performance data after the end", pd, {Echo(pd, kSince, kUntil), no_sites, "Rows:0\n", "1,\n"}, 14, {}},
        {"an access line without its line feed", Params(7, 1),
         {Echo(Params(7, 1), kSince, kUntil), no_sites, "1,2,3,4,5,/a"}, 12, {}},
        {"an access line of four numbers", Params(7, 1),
         {Echo(Params(7, 1), kSince, kUntil), no_sites, "1,2,3,4\n", "\n"}, 12, {}},
        {"access data after the end", Params(7, 1), {Echo(Params(7, 1), kSince, kUntil), no_sites, "\n", "x\n"}, 14,
         {}},
        {"a mail subject without its line feed", mail,
         {Echo(mail, kSince, kUntil), "Count:1\n", "a,b,1,2,3,0,0:subject"}, 12, {}},
        {"a mail row with an empty receiver and no subject", mail,
         {Echo(mail, kSince, kUntil), "Count:1\n", "dan@inside.example,,0,DAC,0,0,2\n", "\n"}, 0,
         [](const VTLReportData& d) {
             const auto& data = dynamic_cast<const console::SmtpReportData&>(d);
             EXPECT_EQ(data.Rows()[0].receiver, "");
             EXPECT_FALSE(data.HasSubjects());
         }},
        {"mail data after the end", mail, {Echo(mail, kSince, kUntil), "Count:0\n", "\n", "x\n"}, 14, {}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner owner;
        ReportParams p = c.params;
        p.NodeCount = static_cast<std::uint32_t>(p.NodeIds.size());
        auto data = console::CreateReportData(&p, &owner);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Feed(*data, owner, c.frames), std::vector<int>{c.code});
        EXPECT_EQ(owner.done, data.get());
        // Data behind the end (14) comes once the parse has reached its end state.
        EXPECT_EQ(data->IsComplete(), c.code == 0 || c.code == 14);
        if (c.check) c.check(*data);
    }
}

// ---- The factory and the class table.

TEST_F(ReportDataTest, the_factory_picks_the_class_of_each_report_kind) {
    const char* const expected[] = {nullptr,          "TTReportData",  "TTReportData", nullptr, nullptr,
                                    nullptr,          "TLReportData",  "UrlReportData", nullptr, nullptr,
                                    nullptr,          "SmtpReportData", "PDReportData", "TLReportData", nullptr};
    for (std::uint32_t kind = 0; kind < 15; ++kind) {
        ReportParams p = Params(kind, 1);
        const auto data = console::CreateReportData(&p, nullptr);
        if (expected[kind] == nullptr) {
            EXPECT_EQ(data, nullptr) << kind;
        } else {
            ASSERT_NE(data, nullptr) << kind;
            EXPECT_STREQ(data->ClassName(), expected[kind]);
        }
    }
    // The kinds whose classes come with the other report parsers are in the table already.
    for (const std::uint32_t kind : {3u, 4u, 5u, 8u, 9u, 10u}) {
        ASSERT_NE(console::ReportDataClassFor(kind), nullptr) << kind;
        EXPECT_EQ(console::ReportDataClassFor(kind)->make, nullptr) << kind;
    }
    // An object not of the class its BreakBy asks for does not start.
    console::TTReportData stray;
    EXPECT_FALSE(stray.Start());
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
}

TEST_F(ReportDataTest, the_factory_normalises_as_the_server_does) {
    struct Case {
        std::uint32_t break_by, color_by, base_code, flags;
        std::uint32_t want_color_by, want_base_code, want_flags;
    };
    const Case cases[] = {
        {12, 1, 3, 0x4, 1, 5, 0x4}, {12, 1, 6, 0x4, 1, 6, 0x4}, {12, 1, 8, 0x4, 1, 5, 0x4},
        {10, 5, 0, 0x4, 12, 0, 0x4}, {10, 13, 0, 0x4, 13, 0, 0x4}, {11, 1, 9, 0x4, 1, 2, 0x4},
        {11, 1, 3, 0x4, 1, 3, 0x4}, {8, 1, 0, 0x15, 1, 0, 0x5},
    };
    for (const Case& c : cases) {
        ReportParams p = Params(c.break_by, c.color_by);
        p.BaseCode = c.base_code;
        p.Flags = c.flags;
        const auto data = console::CreateReportData(&p, nullptr);
        EXPECT_EQ(p.ColorBy, c.want_color_by) << c.break_by;
        EXPECT_EQ(p.BaseCode, c.want_base_code) << c.break_by;
        EXPECT_EQ(p.Flags, c.want_flags) << c.break_by;
        if (data) {
            EXPECT_EQ(data->Params().BaseCode, c.want_base_code);
        }
    }
}

TEST_F(ReportDataTest, class_counts_by_colouring) {
    struct Case {
        std::uint32_t break_by, color_by;
        bool fixed;
        std::uint32_t count;
    };
    const Case cases[] = {
        {2, 1, true, 1},  {2, 2, true, 2},  {2, 3, true, 3},   {2, 4, false, 0}, {2, 5, true, 4},
        {2, 6, false, 0}, {2, 7, false, 0}, {2, 8, true, 3},   {2, 14, true, 3}, {2, 15, true, 0},
        {2, 0, true, 0},  {6, 3, false, 0}, {13, 3, true, 3},  {6, 1, true, 1},
    };
    for (const Case& c : cases) {
        ReportParams p = Params(c.break_by, c.color_by);
        const auto data = console::CreateReportData(&p, nullptr);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->UseClassMap(), c.fixed) << c.break_by << "/" << c.color_by;
        EXPECT_EQ(data->GetClassCount(), c.count) << c.break_by << "/" << c.color_by;
    }
}

TEST(ReportValues, packed_volumes_and_the_node_comparison) {
    struct Volume {
        std::uint64_t count;
        std::int32_t packed;
    };
    for (const Volume& v : {Volume{0, 0}, Volume{0x7FFFFFFF, 0x7FFFFFFF}, Volume{0x80000000, -2048},
                            Volume{0x80000000ull << 20, -0x7FFFFFFF - 0}, Volume{~0ull, -0x7FFFFFFF}}) {
        EXPECT_EQ(console::PackVolume(v.count), v.packed) << v.count;
    }
    EXPECT_EQ(records::DecodeStatsVolume(console::PackVolume(0x123400000)), 0x123400000u);

    struct Pair {
        std::uint32_t a, b;
        bool same;
    };
    for (const Pair& p : {Pair{0x00010005, 0x00020005, true}, Pair{0x00010005, 0x00010006, false},
                          Pair{0x80000005, 0x00000005, false}, Pair{0x80000005, 0x80000005, true},
                          Pair{0x80010005, 0x80020005, false}}) {
        EXPECT_EQ(console::IsSameNode(p.a, p.b), p.same) << std::hex << p.a << " " << p.b;
    }
}

}  // namespace
