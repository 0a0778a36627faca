// The console's report rows over loopback, byte for byte: QueryReports from a test client on
// small statistics files reach the row writers of their kinds, and the replies are compared with
// frames written here from the reply layouts: the node list, the series list, the row count and
// the rows of each kind, with the frames' fill and the closing empty frame.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/reports/reply_buffer.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "engine/storage/display_name_cache.h"
#include "tests/engine/reports/refused_allocations.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/reports/report_socket_fixture.h"
#include "tests/engine/reports/totals_reader.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/engine/services/time_zone.h"

namespace reports_test {
namespace {

using engine_test::Bytes;
using engine_test::operator+;
using engine_test::Client;
using engine_test::Reply;
using engine_test::Request;
using engine_test::Text;

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// The 18 fields as the record's text form lays them out, with the node ids.
std::string FieldsText(const console::ReportParams& p) {
    std::string fields = ParamsFieldsText(p);
    for (const uint32_t id : p.NodeIds) fields += " " + std::to_string(id);
    return fields;
}

// One node of the node list: name, NUL, "%X," id, "%s," address, MAC digits, ",%X;" category.
std::string Entry(const std::string& name, uint32_t id, const std::string& address,
                  const std::string& mac, uint32_t category) {
    return name + std::string(1, '\0') + Hex(id) + "," + address + "," + mac + "," +
           Hex(category) + ";";
}

// The nodes of the fixture as the node list gives them: report nodes with their MAC, other
// nodes without.
std::string Pc2(bool mac = true) {
    return Entry("[PC2]", kPc2, "10.1.0.3", mac ? "00A000000050" : "", 0);
}
std::string Lab(bool mac = true) {
    return Entry("[Lab]", kLab, "10.1.0.4", mac ? "00A00000004C" : "", 0);
}
std::string Shop() { return Entry("[www.example.com]", kShop, "93.184.216.34", "", kShopCategory); }
std::string News() { return Entry("[news.example.org]", kNews, "198.51.100.7", "", kNewsCategory); }

// A list's text with its last separator turned into a line feed.
std::string Listed(std::string text) {
    text.back() = '\n';
    return text;
}

class ReportRowsSocketTest : public ReportSocketFixture {
  protected:
    ReportRowsSocketTest() { engine::ReportRowsSeam() = engine::DefaultReportRowsCalls(); }

    std::vector<std::string> QueryFrames() { return FramesOf(Query(), 2); }

    // The echo of params_ over [start, end), with its NUL.
    std::string Echo(DBTime start, DBTime end) const {
        console::ReportParams p = params_;
        p.NodeCount = static_cast<uint32_t>(p.NodeIds.size());
        p.Since = static_cast<int32_t>(start);
        p.Until = static_cast<int32_t>(end);
        return FieldsText(p) + std::string(1, '\0');
    }
};

// Three connections: Lab with the shop in slice 0 and with the news site in slice 1, PC2 with
// the news site by mail in slice 0; and one of Lab's a day before, for the baseline.
std::vector<StatsRecord> ThreeConnections() {
    return {Record(kLab, kShop, 7, 9, 4, 80, At(0, 60) - 86400),
            Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)),
            Record(kPc2, kNews, 500, 5000, 4, 25, At(0, 200)),
            Record(kLab, kNews, 300, 4000, 4, 80, At(1, 100))};
}

TEST_F(ReportRowsSocketTest, AReportWithoutNodesSendsEmptyListsAndNoRows) {
    OpenStats({});
    StartServer();
    // Only the update's time mark is there, which the gathering keeps back: the range stays
    // as asked (the end made inclusive).
    const std::string echo = Echo(At(0, 0), At(20, 0) - 1);
    const Bytes reply = Query();
    EXPECT_EQ(FramesOf(reply, 2), (std::vector<std::string>{echo, "Sites=0\n", "TrafficTypes=0\n",
                                                           "Rows:0\n", ""}));
    EXPECT_EQ(reply, Reply(2, Text(echo, false)) + Reply(3, Text("Sites=0\n", false)) +
                           Reply(4, Text("TrafficTypes=0\n", false)) +
                           Reply(5, Text("Rows:0\n", false)) + Reply(6, {}));
}

TEST_F(ReportRowsSocketTest, TrafficRowsCarryTimeVolumeCostBaselineAndCells) {
    OpenStats(ThreeConnections());
    StartServer();
    params_.Flags = 0x1;
    params_.ColorBy = 3;  // by traffic type: Web (1) and Mail (2) are present
    params_.Options = 0x10000 | 0x400000 | 0x200000 | 0x80000;
    const std::string sites = Listed("Sites=4;" + Pc2() + Lab() + Shop() + News());
    // Nodes: PC2 0, Lab 1, the shop 2, the news site 3. PC2: 200 seconds, 5500 bytes by mail to
    // the news site; Lab: 60 + 100 seconds, 21000 + 4300 bytes of web, mostly to the shop, and
    // a day before 16 bytes, which its counters make 1060. Cost: seconds / 3600 x 10.
    const std::vector<std::string> expected = {
        Echo(At(0, 0), At(2, 0)), sites, "TrafficTypes=2;1;2\n", "Rows:2\n",
        "0>3:C8,157C;0.555556:0:0,157C\n", "1>2:A0,62D4;0.444444:424:62D4,0\n", ""};
    std::vector<std::string> frames = QueryFrames();
    EXPECT_EQ(frames, expected);

    TotalsReader reader(params_.Options);
    ASSERT_TRUE(reader.Read(frames));
    ASSERT_EQ(reader.rows.size(), 2u);
    EXPECT_EQ(reader.class_keys, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(reader.rows[0].source, kPc2);
    EXPECT_EQ(reader.rows[0].destination, kNews);
    EXPECT_EQ(reader.rows[1].source, kLab);
    EXPECT_EQ(reader.rows[1].destination, kShop);
    EXPECT_EQ(reader.rows[1].volume, 25300u);
    EXPECT_EQ(reader.rows[1].baseline, 1060u);
    EXPECT_EQ(reader.rows[1].classes, (std::vector<uint64_t>{25300, 0}));
    EXPECT_NEAR(reader.rows[0].cost, 200.0 / 3600 * 10, 1e-5);

    // Newest first, no main destination (FFFFFFFF), by time, the cells by traffic kind: data,
    // network overhead and error bytes whatever the measure.
    params_.Flags = 0x4;
    params_.ColorBy = 14;
    params_.Options = 0x10000;
    frames = QueryFrames();
    EXPECT_EQ(frames, (std::vector<std::string>{Echo(At(0, 0), At(2, 0)), sites,
                                                "TrafficTypes=3;0;1;2\n", "Rows:2\n",
                                                "1>FFFFFFFF:A0,62D4;625C,78,0\n",
                                                "0>FFFFFFFF:C8,157C;1540,3C,0\n", ""}));
    TotalsReader by_kind(params_.Options);
    ASSERT_TRUE(by_kind.Read(frames));
    EXPECT_EQ(by_kind.rows[0].destination, 0u) << "FFFFFFFF names no site";
    EXPECT_EQ(by_kind.rows[0].classes, (std::vector<uint64_t>{25180, 120, 0}));

    // Node ids: only rows whose group is named count (PC2 is in the sales team, Lab in none).
    params_.Flags = 0;
    params_.ColorBy = 1;
    params_.NodeIds = {kSalesTeam};
    frames = QueryFrames();
    EXPECT_EQ(frames, (std::vector<std::string>{Echo(At(0, 0), At(2, 0)),
                                                Listed("Sites=2;" + Pc2() + News()),
                                                "TrafficTypes=1;0\n", "Rows:1\n",
                                                "0>FFFFFFFF:C8,157C;C8\n", ""}));
}


TEST_F(ReportRowsSocketTest, ANodeTableListsTheRowMapOnly) {
    OpenStats(ThreeConnections());
    StartServer();
    params_.BreakBy = 3;
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(At(0, 0), At(2, 0)),
                                                       Listed("Sites=2;" + Pc2() + Lab()), ""}));
    // Rows of sites: the other nodes, named plainly and without a MAC address.
    params_.Flags = 0x2;
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(At(0, 0), At(2, 0)),
                                                       Listed("Sites=2;" + Shop() + News()), ""}));
}

// Hours under Central European time: records at 10:20, 11:15 and 12:05 local time
// (kSomeTime is 04:00 local, summer time).
std::vector<StatsRecord> ThreeHours() {
    return {Record(kLab, kShop, 1000, 20000, 4, 80, At(25, 300)),
            Record(kPc2, kNews, 500, 5000, 4, 25, At(29, 100)),
            Record(kLab, kNews, 300, 4000, 4, 80, At(32, 300))};
}

TEST_F(ReportRowsSocketTest, HourlyRowsStartAtTheLocalHoursOfTheRange) {
    engine_test::ScopedTimeZone zone(engine_test::kBerlin);
    OpenStats(ThreeHours());
    StartServer();
    params_.BreakBy = 5;
    params_.Since = static_cast<int32_t>(At(25, 0));
    params_.Until = static_cast<int32_t>(At(40, 0));
    const std::string sites = Listed("Sites=4;" + Pc2() + Lab() + Shop() + News());
    const std::string ten = Hex(At(24, 0)) + "=12C,5208;12C,FFFFFFFF\n";
    const std::string eleven = Hex(At(28, 0)) + "=64,157C;64,FFFFFFFF\n";
    const std::string twelve = Hex(At(32, 0)) + "=12C,10CC;12C,FFFFFFFF\n";
    EXPECT_EQ(QueryFrames(),
              (std::vector<std::string>{Echo(At(25, 0), At(33, 0)), sites, "TrafficTypes=1;0\n",
                                        "Rows:3\n", ten, eleven, twelve, ""}));

    // Newest first; with ShowMainDestination each column names its top row's node.
    params_.Flags = 0x4;
    params_.Options |= 0x80000;
    EXPECT_EQ(QueryFrames(),
              (std::vector<std::string>{Echo(At(25, 0), At(33, 0)), sites, "TrafficTypes=1;0\n",
                                        "Rows:3\n", Hex(At(32, 0)) + "=12C,10CC;12C,4\n",
                                        Hex(At(28, 0)) + "=64,157C;64,3\n",
                                        Hex(At(24, 0)) + "=12C,5208;12C,4\n", ""}));
}

TEST_F(ReportRowsSocketTest, DailyRowsAcrossTheSpringChangeHaveOneRowPerLocalDate) {
    engine_test::ScopedTimeZone zone(engine_test::kBerlin);
    // Noon on March 28 (winter time), 29 (the change at 02:00) and 30 (summer time), 2026.
    constexpr uint32_t k28 = 1774695600, k29 = 1774778400, k30 = 1774864800;
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 80, k28 + 60),
               Record(kLab, kShop, 500, 5000, 4, 80, k29 + 60),
               Record(kLab, kShop, 300, 4000, 4, 80, k30 + 60)});
    StartServer();
    params_.BreakBy = 4;
    params_.Since = static_cast<int32_t>(k28 - 3600);
    params_.Until = static_cast<int32_t>(k30 + 3600);
    // Local midnights: 23:00 UTC before the change, 22:00 UTC after it.
    constexpr uint32_t kMidnight28 = 1774652400, kMidnight29 = 1774738800, kMidnight30 = 1774821600;
    const std::string sites = Listed("Sites=2;" + Lab() + Shop());
    const std::string day28 = Hex(kMidnight28) + "=3C,5208;3C,FFFFFFFF\n";
    const std::string day29 = Hex(kMidnight29) + "=3C,157C;3C,FFFFFFFF\n";
    const std::string day30 = Hex(kMidnight30) + "=3C,10CC;3C,FFFFFFFF\n";
    const std::string echo = Echo(k28, k30 + 900);
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{echo, sites, "TrafficTypes=1;0\n",
                                                       "Rows:3\n", day28, day29, day30, ""}));
    params_.Flags = 0x4;
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(k28, k30 + 900), sites,
                                                       "TrafficTypes=1;0\n", "Rows:3\n", day30,
                                                       day29, day28, ""}));
}

TEST_F(ReportRowsSocketTest, AShareByCategoryOrdersItsSeriesByNameOrByValue) {
    // Port 443 has no traffic type of its own, so the sites' categories count: the shop
    // (Shopping, 7) with 21000 bytes, the news site (News, 9) with 5500.
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 443, At(0, 60)),
               Record(kPc2, kNews, 500, 5000, 4, 443, At(0, 200))});
    StartServer();
    params_.BreakBy = 9;
    params_.ColorBy = 4;
    params_.Flags = 0x1;
    params_.SortOrder = 2;
    const std::string sites = Listed("Sites=4;" + Pc2() + Lab() + Shop() + News());
    const std::string start = Hex(At(0, 0)) + "=C8,6784;";
    // By name: News before Shopping.
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(At(0, 0), At(1, 0)), sites,
                                                       "TrafficTypes=2;9;7\n", "Rows:1\n",
                                                       start + "157C,FFFFFFFF;5208,FFFFFFFF\n",
                                                       ""}));
    // By value, largest first.
    params_.SortOrder = 3;
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(At(0, 0), At(1, 0)), sites,
                                                       "TrafficTypes=2;7;9\n", "Rows:1\n",
                                                       start + "5208,FFFFFFFF;157C,FFFFFFFF\n",
                                                       ""}));
}

TEST_F(ReportRowsSocketTest, TimelineRowsRunOverEverySliceOfTheRange) {
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)),
               Record(kPc2, kNews, 500, 5000, 4, 25, At(0, 200)),
               Record(kLab, kNews, 300, 4000, 4, 80, At(1, 100))});
    StartServer();
    params_.BreakBy = 6;
    // Slices 0 to 2, the end's slice included; per slice the totals, then per column each row
    // (PC2, Lab): its seconds and bytes.
    const std::string first = Hex(At(0, 0)) + "=C8,6784:C8,157C;3C,5208\n";
    const std::string second = Hex(At(1, 0)) + "=64,10CC:0,0;64,10CC\n";
    const std::string third = Hex(At(2, 0)) + "=0,0:0,0;0,0\n";
    const std::string sites = Listed("Sites=2;" + Pc2() + Lab());
    for (const uint32_t kind : {6u, 13u}) {
        params_.BreakBy = kind;
        params_.Flags = 0;
        EXPECT_EQ(QueryFrames(),
                  (std::vector<std::string>{Echo(At(0, 0), At(2, 0)), sites, "TrafficTypes=1;0\n",
                                            "Rows:3\n", first, second, third, ""}));
        params_.Flags = 0x4;
        EXPECT_EQ(QueryFrames(),
                  (std::vector<std::string>{Echo(At(0, 0), At(2, 0)), sites, "TrafficTypes=1;0\n",
                                            "Rows:3\n", third, second, first, ""}));
    }
}

TEST_F(ReportRowsSocketTest, EventItemsArePackedAndFlushedThirtyBytesBeforeTheEnd) {
    // 100 new sites (event 5: the new node second), each item "%X:%X->FFFFFFFF;" of 28 bytes
    // with a slice start of 8 digits and a node of 8: 72 fit before 30 or fewer bytes are left.
    std::vector<StatsRecord> records;
    for (uint32_t n = 0; n < 100; ++n) {
        StatsRecord event = records::StatsEvent::Make(records::StatsEvent::kNewNode, At(0, 10 + n));
        event.id2 = engine::RemoteID(0x10000000 + n);
        records.push_back(event);
    }
    records.push_back(Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 500)));
    OpenStats(records);
    StartServer();
    params_.BreakBy = 8;
    params_.Options = 0;
    params_.TrafficValue = 5;
    params_.Flags = 0x2;  // new sites, not new machines
    const std::vector<std::string> frames = QueryFrames();
    // The echo, the node list (the 100 sites and the empty first end need two frames), the
    // row count, the items and the empty frame.
    ASSERT_EQ(frames.size(), 7u) << ::testing::PrintToString(frames);
    EXPECT_EQ(frames[0], Echo(At(0, 0), At(1, 0)));
    EXPECT_EQ(frames[1].substr(0, 9), "Sites=65;");
    EXPECT_EQ(frames[3], "Rows:64\n");
    std::string items[2];
    for (uint32_t n = 0; n < 100; ++n) {
        items[n < 72 ? 0 : 1] += Hex(At(0, 0)) + ":" + Hex(0x90000000 + n) + "->FFFFFFFF;";
    }
    EXPECT_EQ(items[0].size(), 2016u) << "10 bytes were left";
    EXPECT_EQ(frames[4], items[0]);
    EXPECT_EQ(frames[5], items[1]);
    EXPECT_EQ(frames[6], "");
}

TEST_F(ReportRowsSocketTest, AnIntervalReportWithoutMemoryForItsCellsAnswersError98) {
    // 1000 site rows by 50 ports: the cells need 400000 bytes, the rows less than half of that.
    std::vector<StatsRecord> records;
    for (uint32_t n = 1; n <= 1000; ++n) {
        records.push_back(Record(kSales, engine::RemoteID(n), 10, 10, 4,
                                 static_cast<uint16_t>(1000 + n % 50), At(0, 10 + n % 800)));
    }
    OpenStats(records);
    StartServer();
    params_.BreakBy = 9;
    params_.ColorBy = 6;
    params_.Flags = 0x3;
    ASSERT_LT(1000 * sizeof(engine::ReportRow), 400000u);
    g_refuse_from = 400000;
    const Bytes refused = Query();
    g_refuse_from = 0;
    EXPECT_EQ(refused, Reply(2, Text("Error:62")) + Reply(3, {}));
    // With the memory there, the same report has its row.
    const std::vector<std::string> frames = QueryFrames();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[frames.size() - 3], "Rows:1\n");
}


// A reply connection on loopback: the server's end in `connection`, the client's in `client`.
struct LoopbackReply {
    LoopbackReply() {
        platform::net::TcpSocket listener;
        EXPECT_EQ(platform::net::TcpSocket::Open(&listener), 0);
        EXPECT_EQ(listener.Bind(platform::net::LoopbackAddress(), 0), 0);
        EXPECT_EQ(listener.Listen(1), 0);
        std::uint16_t port = 0;
        EXPECT_EQ(listener.LocalPort(&port), 0);
        EXPECT_EQ(platform::net::TcpSocket::Open(&client), 0);
        EXPECT_EQ(client.Connect(platform::net::LoopbackAddress(), port, 20000), 0);
        EXPECT_EQ(listener.Accept(&connection.socket), 0);
        connection.next_sequence = 1;
    }

    // What the server sent, frame by frame, once it shut down its sending side.
    std::vector<std::string> Frames() {
        connection.socket.Shutdown(platform::net::ShutdownHow::kSend);
        Bytes all;
        std::uint8_t chunk[4096];
        for (;;) {
            std::size_t n = 0;
            if (client.Receive(chunk, 20000, &n) != 0 || n == 0) break;
            all.insert(all.end(), chunk, chunk + n);
        }
        return FramesOf(all, 1);
    }

    engine::ConsoleConnection connection;
    platform::net::TcpSocket client;
};

TEST(ReplyBufferTest, AnItemGoesToTheNextFrameWhenTheThresholdOrFewerBytesAreLeft) {
    for (const size_t threshold : {engine::flush_at::kNodeList, engine::flush_at::kSeriesList,
                                   engine::flush_at::kTrafficRow, engine::flush_at::kIntervalRow,
                                   engine::flush_at::kTimelineRow, engine::flush_at::kEventItems}) {
        SCOPED_TRACE(threshold);
        const std::string item = "1F,2A;";
        for (const size_t left : {threshold, threshold + 1}) {
            // The buffer holds 2026 bytes; a first item leaves `left` of them.
            const std::string first(2026 - left, 'a');
            LoopbackReply reply;
            engine::ReplyBuffer buffer(reply.connection);
            ASSERT_TRUE(buffer.Add(first, threshold));
            EXPECT_EQ(buffer.left(), left);
            ASSERT_TRUE(buffer.Add(item, threshold));
            ASSERT_TRUE(buffer.Send(true));
            const std::vector<std::string> expected =
                left == threshold ? std::vector<std::string>{first, item, ""}
                                  : std::vector<std::string>{first + item, ""};
            EXPECT_EQ(reply.Frames(), expected) << "left " << left;
        }
    }
}

TEST(ReplyBufferTest, AnItemLongerThanWhatIsLeftStartsTheNextFrame) {
    // A name of 63 characters with a long id, address and category makes a node entry of 105
    // bytes, more than the 99 at which the node list sends its frame.
    const std::string first(2026 - 100, 'a');
    const std::string entry(105, 'b');
    LoopbackReply reply;
    engine::ReplyBuffer buffer(reply.connection);
    ASSERT_TRUE(buffer.Add(first, engine::flush_at::kNodeList));
    ASSERT_TRUE(buffer.Add(entry, engine::flush_at::kNodeList));
    buffer.EndLine();
    ASSERT_TRUE(buffer.Send());
    EXPECT_EQ(reply.Frames(), (std::vector<std::string>{first, std::string(104, 'b') + "\n"}));
}

TEST_F(ReportRowsSocketTest, ANodeListIsSplitBetweenEntriesNeverInsideAName) {
    // 40 machines (ids 100 to 127) talking to the shop, named by the test: entries of 60 bytes
    // ("%X," of three digits, "0.0.0.0,", twelve MAC digits, ",0;" and a name of 32), the first
    // one shorter. Behind "Sites=29;" 32 entries leave 99 bytes when the first has 58 bytes, and
    // 100 when it has 57.
    for (const size_t first_name : {30u, 29u}) {
        SCOPED_TRACE(first_name);
        std::vector<StatsRecord> records;
        for (uint32_t n = 0; n < 40; ++n) {
            records.push_back(Record(0x100 + n, kShop, 10, 10, 4, 80, At(0, 10 + n)));
        }
        OpenStats(records);
        engine::DisplayNameSeam().FormatIDName = [first_name](EndpointID id, char* buffer,
                                                               size_t size) {
            const std::string name =
                id == 0x100 ? std::string(first_name, 'f')
                            : (id < 0x200 ? std::string(32, static_cast<char>('A' + id % 26))
                                          : std::string("[www.example.com]"));
            std::snprintf(buffer, size, "%s", name.c_str());
            return static_cast<int>(name.size());
        };
        if (!listener_.joinable()) StartServer();
        std::vector<std::string> entries;
        for (uint32_t n = 0; n < 40; ++n) {
            const EndpointID id = 0x100 + n;
            const std::string name =
                n == 0 ? std::string(first_name, 'f') : std::string(32, static_cast<char>('A' + id % 26));
            entries.push_back(Entry(name, id, "0.0.0.0", "000000000000", 0));
        }
        entries.push_back(Shop());
        const std::vector<std::string> frames = QueryFrames();
        ASSERT_GE(frames.size(), 3u);
        const size_t in_first = first_name == 30 ? 32 : 33;
        std::string first = "Sites=29;", second;
        for (size_t i = 0; i < entries.size(); ++i) (i < in_first ? first : second) += entries[i];
        EXPECT_EQ(2026 - first.size(), first_name == 30 ? 99u : 40u);
        EXPECT_EQ(frames[1], first);
        EXPECT_EQ(frames[2], Listed(second));
    }
}

TEST_F(ReportRowsSocketTest, AFailedSendStopsTheWriterAtOnce) {
    // 200 machines with the shop, the rows being the site (Flags 0x2): the machines are named
    // while their node list is written, after the echo went out. The client reads the echo and
    // resets the connection; the first frame of the list then cannot go, and no machine after
    // it is named.
    std::vector<StatsRecord> records;
    for (uint32_t n = 0; n < 200; ++n) {
        records.push_back(Record(0x100 + n, kShop, 10, 10, 4, 80, At(0, 10 + n)));
    }
    OpenStats(records);
    params_.Flags = 0x2;
    engine_test::Gate closed;
    std::atomic<int> machines_named{0};
    engine::DisplayNameSeam().FormatIDName = [&](EndpointID id, char* buffer, size_t size) {
        if (!engine::IsRemoteID(id) && machines_named++ == 0) closed.Pass();
        return std::snprintf(buffer, size, "Machine %X", id);
    };
    StartServer();

    Client client(port_);
    client.Send(RequestBytes());
    const Bytes echo = client.Read(18 + Echo(At(0, 0), At(1, 0)).size());
    EXPECT_EQ(FramesOf(echo, 2), (std::vector<std::string>{Echo(At(0, 0), At(1, 0))}));
    struct linger reset = {1, 0};
    ASSERT_EQ(setsockopt(client.socket.Number(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    client.socket.Close();
    closed.Open();

    // The run ends (its closing empty frame cannot go either) and the connection is let go.
    ASSERT_TRUE(engine_test::WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
    EXPECT_LT(machines_named.load(), 200) << "the writer went on after the failed send";
    EXPECT_GT(machines_named.load(), 1);
}

}  // namespace
}  // namespace reports_test
