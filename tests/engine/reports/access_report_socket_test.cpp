// The access and performance reports asked for over loopback, byte for byte, on a SQLite access
// log: the echo, the node list, the rows and the closing frames, read back by readers written
// from the console's grammars of the two replies (UrlReportData, PDReportData).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/reports/access_log_report_fixture.h"

namespace reports_test {
namespace {

using records::AccessLogRecord;

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// One node of the node list: name, NUL, "%X," id, "%s," address, MAC digits, ",%X;" category.
std::string Entry(const std::string& name, uint32_t id, const std::string& address,
                  const std::string& mac, uint32_t category) {
    return name + std::string(1, '\0') + Hex(id) + "," + address + "," + mac + "," +
           Hex(category) + ";";
}
std::string Pc2() { return Entry("[PC2]", kPc2, "10.1.0.3", "00A000000050", 0); }
std::string Lab() { return Entry("[Lab]", kLab, "10.1.0.4", "00A00000004C", 0); }
std::string Shop() {
    return Entry("[www.example.com]", kShop, "93.184.216.34", "", kShopCategory);
}
std::string News() {
    return Entry("[news.example.org]", kNews, "198.51.100.7", "", kNewsCategory);
}
std::string Sites(const std::vector<std::string>& entries) {
    std::string text = "Sites=" + Hex(entries.size()) + ";";
    for (const std::string& e : entries) text += e;
    text.back() = '\n';
    return text;
}

// The echo and the node list as the console's report data reads them: the echo up to its NUL
// in the first frame, then "Sites=%X;" and per site its name, NUL and "%X," id read from the
// frames' raw text; the sites end their frame. Returns the index of the first frame after them,
// or 0 on a grammar error.
size_t ReadEchoAndSites(const std::vector<std::string>& frames, std::vector<EndpointID>* sites) {
    if (frames.empty() || frames[0].find('\0') + 1 != frames[0].size()) return 0;
    size_t f = 1;
    size_t count = 0;
    bool counted = false;
    for (; f < frames.size(); ++f) {
        const std::string& frame = frames[f];
        size_t at = 0;
        if (!counted) {
            if (frame.compare(0, 6, "Sites=") != 0) return 0;
            const size_t end = frame.find_first_of(";\n");
            count = std::stoul(frame.substr(6, end - 6), nullptr, 16);
            at = end + 1;
            counted = true;
        }
        while (at < frame.size() && sites->size() < count) {
            const size_t nul = frame.find('\0', at);
            if (nul == std::string::npos) return 0;
            const size_t comma = frame.find(',', nul);
            sites->push_back(static_cast<EndpointID>(
                std::stoul(frame.substr(nul + 1, comma - nul - 1), nullptr, 16)));
            at = frame.find_first_of(";\n", comma);
            if (at == std::string::npos) return 0;
            ++at;
        }
        if (at != frame.size()) return 0;
        if (sites->size() == count) return f + 1;
    }
    return 0;
}

// UrlReportData: after the sites, each line runs to its newline; a lone newline ends the lines;
// at the end every line holds five hexadecimal numbers, commas, and its text.
struct UrlReader {
    struct Row {
        uint32_t numbers[5] = {};
        std::string text;
    };
    std::vector<EndpointID> sites;
    std::vector<Row> rows;

    bool Read(const std::vector<std::string>& frames) {
        size_t f = ReadEchoAndSites(frames, &sites);
        if (f == 0) return false;
        std::vector<std::string> lines;
        bool ended = false;
        for (; f < frames.size(); ++f) {
            const std::string& frame = frames[f];
            if (frame.empty()) break;  // the closing empty frame
            if (ended) return false;   // data after the end
            size_t at = 0;
            while (at < frame.size()) {
                const size_t newline = frame.find('\n', at);
                if (newline == std::string::npos) return false;
                if (newline == at) {
                    ended = true;
                    if (newline + 1 != frame.size()) return false;
                } else {
                    lines.push_back(frame.substr(at, newline - at));
                }
                at = newline + 1;
            }
        }
        if (!ended) return false;
        for (const std::string& line : lines) {
            Row row;
            size_t at = 0;
            for (uint32_t& n : row.numbers) {
                const size_t comma = line.find(',', at);
                if (comma == std::string::npos) return false;
                n = static_cast<uint32_t>(std::stoul(line.substr(at, comma - at), nullptr, 16));
                at = comma + 1;
            }
            row.text = line.substr(at);
            rows.push_back(row);
        }
        return true;
    }
};

// PDReportData: after the sites, tokens ended by one of "=,;:>\n": "Rows", the row count, and
// per row 15 hexadecimal numbers, the second and third site indexes (EndpointID 0 for -1 or an
// index past the sites).
struct PerformanceReader {
    struct Row {
        uint32_t time = 0;
        EndpointID node = 0;
        EndpointID peer = 0;
        uint32_t numbers[7] = {};  // application, duration, throughput, volume, data, overhead,
                                   // error
        uint16_t small[5] = {};    // count, units, unit size, units B, error share
    };
    std::vector<EndpointID> sites;
    uint32_t row_count = 0;
    std::vector<Row> rows;

    bool Read(const std::vector<std::string>& frames) {
        size_t f = ReadEchoAndSites(frames, &sites);
        if (f == 0) return false;
        std::vector<std::string> tokens;
        for (; f < frames.size() && !frames[f].empty(); ++f) {
            std::string token;
            for (const char c : frames[f]) {
                if (std::strchr("=,;:>\n", c) != nullptr) {
                    tokens.push_back(token);
                    token.clear();
                } else {
                    token += c;
                }
            }
            if (!token.empty()) return false;  // a token split across frames
        }
        size_t t = 0;
        if (tokens.size() < 2 || tokens[t++] != "Rows") return false;
        row_count = static_cast<uint32_t>(std::stoul(tokens[t++], nullptr, 16));
        const auto site = [this](uint64_t index) {
            return index < sites.size() ? sites[static_cast<size_t>(index)] : 0;
        };
        if (!sites.empty()) {
            for (uint32_t r = 0; r < row_count; ++r) {
                if (t + 15 > tokens.size()) return false;
                Row row;
                const auto number = [&] { return std::stoull(tokens[t++], nullptr, 16); };
                row.time = static_cast<uint32_t>(number());
                row.node = site(number());
                row.peer = site(number());
                for (uint32_t& n : row.numbers) n = static_cast<uint32_t>(number());
                for (uint16_t& n : row.small) n = static_cast<uint16_t>(number());
                rows.push_back(row);
            }
        }
        // What follows the rows is the lone line feed of the end.
        for (; t < tokens.size(); ++t) {
            if (!tokens[t].empty()) return false;
        }
        return true;
    }
};

class AccessReportSocketTest : public AccessLogReportTest {
  protected:
    AccessReportSocketTest() {
        OpenStats({});
        OpenLog();
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(10, 0));
        StartServer();
    }

    std::vector<std::string> QueryFrames() { return ReplyFrames(Query(), FirstReply()); }
    std::string Echo() const { return EchoOf(params_, At(0, 0), At(10, 0) - 1); }
};

std::string RowText(const AccessLogRecord& r, const std::string& url) {
    return Hex(r.time) + "," + Hex(r.source) + "," + Hex(r.destination) + "," +
           Hex(static_cast<uint32_t>(r.volume)) + "," + Hex(static_cast<uint32_t>(r.duration)) +
           "," + url + "\n";
}

TEST_F(AccessReportSocketTest, TheReplyListsOneFramePerAccessWithoutMailRows) {
    const AccessLogRecord page = Access(At(0, 0), kLab, kShop, "/index.html", 4000, 7);
    const AccessLogRecord news = Access(At(0, 5), kPc2, kNews, "news:a.b\nXREF", 300, 2);
    Add({page, Access(At(0, 1), kLab, kShop, "from:a to:b", 10, 1, 4, 25),
         Access(At(0, 2), kLab, kShop, "text", 10, 1, 11, 0),
         Access(At(0, 3), kLab, kShop, "", 10, 1), news,
         Access(At(11, 0), kLab, kShop, "/late", 10, 1)});

    const std::vector<std::string> frames = QueryFrames();
    EXPECT_EQ(frames, (std::vector<std::string>{Echo(), Sites({Pc2(), Lab(), Shop(), News()}),
                                               RowText(page, "http://www.example.com/index.html"),
                                               RowText(news, "news:a.b"), "\n", ""}));

    UrlReader reader;
    ASSERT_TRUE(reader.Read(frames));
    EXPECT_EQ(reader.sites, (std::vector<EndpointID>{kPc2, kLab, kShop, kNews}));
    ASSERT_EQ(reader.rows.size(), 2u);
    EXPECT_EQ(reader.rows[0].numbers[0], At(0, 0));
    EXPECT_EQ(reader.rows[0].numbers[1], kLab);
    EXPECT_EQ(reader.rows[0].numbers[2], kShop);
    EXPECT_EQ(reader.rows[0].numbers[3], 4000u);
    EXPECT_EQ(reader.rows[0].numbers[4], 7u);
    EXPECT_EQ(reader.rows[0].text, "http://www.example.com/index.html");
    EXPECT_EQ(reader.rows[1].text, "news:a.b");
}

TEST_F(AccessReportSocketTest, SortOrdersOrderByNamesAndUnknownOnesKeepTheQueryOrder) {
    // B = PC2, A = Lab; X = the news site, Y = the shop (by name X before Y).
    const AccessLogRecord bx = Access(At(0, 0), kPc2, kNews, "/bx");
    const AccessLogRecord ax = Access(At(0, 1), kLab, kNews, "/ax");
    const AccessLogRecord ay = Access(At(0, 2), kLab, kShop, "/ay");
    Add({bx, ax, ay});
    const auto urls = [this] {
        UrlReader reader;
        EXPECT_TRUE(reader.Read(QueryFrames()));
        std::vector<std::string> texts;
        for (const auto& row : reader.rows) texts.push_back(row.text);
        return texts;
    };
    params_.SortOrder = 4;
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://news.example.org/ax",
                                                "http://news.example.org/bx",
                                                "http://www.example.com/ay"}));
    params_.SortOrder = 7;
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://news.example.org/bx",
                                                "http://news.example.org/ax",
                                                "http://www.example.com/ay"}));
    params_.SortOrder = 1;  // source, then time
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://news.example.org/ax",
                                                "http://www.example.com/ay",
                                                "http://news.example.org/bx"}));
}

TEST_F(AccessReportSocketTest, AnEmptyRangeSendsTheEchoAnEmptyListAndTheEnd) {
    EXPECT_EQ(QueryFrames(), (std::vector<std::string>{Echo(), "Sites=0\n", "\n", ""}));
}

TEST_F(AccessReportSocketTest, AFailingQueryAnswersErrorFour) {
    DropQueryAccessLog();
    EXPECT_EQ(QueryFrames(),
              (std::vector<std::string>{Echo(), std::string("Error:4\0", 8), ""}));
}

// ---- The performance report.

class PerformanceSocketTest : public AccessReportSocketTest {
  protected:
    PerformanceSocketTest() {
        params_.BreakBy = 12;
        params_.BaseCode = 5;
    }

    PerformanceReader Read() {
        PerformanceReader reader;
        EXPECT_TRUE(reader.Read(QueryFrames()));
        return reader;
    }
};

TEST_F(PerformanceSocketTest, TheReplyIsGoldenAndReadsBackToTheEnd) {
    Add({Access(At(0, 0), kLab, kShop, "/a", 3000, 10),
         Access(At(0, 10), kLab, kShop, "/b", 1000, 5)});
    const std::vector<std::string> frames = QueryFrames();
    // Lab is node 0, the shop node 1: the application row (the two accesses in one entry, so a
    // count of 1) and the node's total row.
    EXPECT_EQ(frames,
              (std::vector<std::string>{Echo(), Sites({Lab(), Shop()}), "Rows:2\n",
                                        Hex(At(0, 0)) + ",0,1,1,F,0,FA0,0,0,0,1,1,FA0,0,0\n",
                                        Hex(At(0, 0)) + ",0,1,1,F,0,FA0,0,0,0,1,1,FA0,0,0\n",
                                        "\n", ""}));
    PerformanceReader reader;
    ASSERT_TRUE(reader.Read(frames));
    EXPECT_EQ(reader.row_count, 2u);
    ASSERT_EQ(reader.rows.size(), 2u);
    EXPECT_EQ(reader.rows[0].node, kLab);
    EXPECT_EQ(reader.rows[0].peer, kShop);
    EXPECT_EQ(reader.rows[0].numbers[3], 4000u);
}

TEST_F(PerformanceSocketTest, EntriesGroupByNodeApplicationAndPartner) {
    // Partners that moved 100, 300 and 300 bytes: the first 300 names the group.
    Add({Access(At(0, 0), kLab, kShop, "/a", 100, 1), Access(At(0, 1), kLab, kNews, "/b", 300, 1),
         Access(At(0, 2), kLab, kBareSite, "/c", 300, 1)});
    PerformanceReader with_partners = Read();
    ASSERT_EQ(with_partners.rows.size(), 2u);
    EXPECT_EQ(with_partners.rows[0].peer, kNews);
    EXPECT_EQ(with_partners.rows[0].small[0], 3u);      // three entries
    EXPECT_EQ(with_partners.rows[0].numbers[3], 700u);  // volume

    // Without the main destination every partner is 0: one entry.
    params_.Options = 0x50000;
    PerformanceReader without = Read();
    ASSERT_EQ(without.rows.size(), 2u);
    EXPECT_EQ(without.rows[0].peer, 0u);
    EXPECT_EQ(without.rows[0].small[0], 1u);
    EXPECT_EQ(without.rows[0].numbers[3], 700u);
    EXPECT_EQ(without.rows[0].numbers[1], 3u);  // the durations summed
}

TEST_F(PerformanceSocketTest, ARemoteSourceIsSwappedAndSwappedBackForSiteNodes) {
    Add({Access(At(0, 0), kShop, kLab, "/a", 100, 1)});
    PerformanceReader users = Read();
    ASSERT_FALSE(users.rows.empty());
    EXPECT_EQ(users.rows[0].node, kLab);
    EXPECT_EQ(users.rows[0].peer, kShop);
    params_.Flags = 0x2;
    PerformanceReader sites = Read();
    ASSERT_FALSE(sites.rows.empty());
    EXPECT_EQ(sites.rows[0].node, kShop);
    EXPECT_EQ(sites.rows[0].peer, kLab);
}

TEST_F(PerformanceSocketTest, LayoutsAndMaxRowChooseTheRowsSent) {
    Add({Access(At(0, 0), kLab, kShop, "/a", 100, 1),
         Access(At(0, 1), kLab, kShop, "", 200, 1, 4, 25),
         Access(At(0, 2), kPc2, kShop, "/c", 300, 1),
         Access(At(0, 3), kPc2, kShop, "", 400, 1, 4, 25)});
    params_.MaxRow = 3;
    PerformanceReader limited = Read();
    EXPECT_EQ(limited.row_count, 3u);
    ASSERT_EQ(limited.rows.size(), 3u);
    // By name Lab comes first: its web row, its mail row and its total.
    EXPECT_EQ(limited.rows[0].node, kLab);
    EXPECT_EQ(limited.rows[0].numbers[0], kTypeWeb);
    EXPECT_EQ(limited.rows[1].numbers[0], kTypeMail);
    EXPECT_EQ(limited.rows[2].numbers[3], 300u);
    EXPECT_EQ(limited.rows[2].small[0], 2u);

    params_.MaxRow = 0;
    params_.BaseCode = 7;
    PerformanceReader totals = Read();
    ASSERT_EQ(totals.rows.size(), 2u);
    EXPECT_EQ(totals.rows[0].numbers[0], 0u);  // no application
    EXPECT_EQ(totals.rows[0].numbers[3], 300u);
    EXPECT_EQ(totals.rows[1].numbers[3], 700u);

    params_.BaseCode = 6;
    PerformanceReader detail = Read();
    ASSERT_EQ(detail.rows.size(), 4u);
    EXPECT_EQ(detail.rows[0].time, At(0, 0));
    EXPECT_EQ(detail.rows[1].time, At(0, 1));
    EXPECT_EQ(detail.rows[2].time, At(0, 2));
    EXPECT_EQ(detail.rows[3].time, At(0, 3));
    EXPECT_EQ(detail.rows[0].small[0], 0u);  // a detail row is sent as read
    EXPECT_EQ(detail.rows[0].numbers[2], 0u);

    params_.BaseCode = 7;
    params_.SortOrder = 30;
    params_.Flags = 0x4;  // the largest volume first
    PerformanceReader largest = Read();
    ASSERT_EQ(largest.rows.size(), 2u);
    EXPECT_EQ(largest.rows[0].node, kPc2);
    EXPECT_EQ(largest.rows[0].numbers[3], 700u);
}

TEST_F(PerformanceSocketTest, StatisticsRowsAreSentWithTimeOne) {
    OpenStats({Record(kLab, kShop, 1000, 20000, 4, 80, At(0, 60)),
               Record(kPc2, kNews, 500, 5000, 4, 80, At(0, 200))});
    params_.Flags = 0x20000000;
    const std::vector<std::string> frames = QueryFrames();
    PerformanceReader reader;
    ASSERT_TRUE(reader.Read(frames)) << frames.size();
    ASSERT_EQ(reader.rows.size(), 4u);
    for (const auto& row : reader.rows) {
        EXPECT_EQ(row.time, 1u);
        EXPECT_EQ(row.numbers[0], 0u);
    }
    EXPECT_EQ(reader.rows[0].node, kLab);
    EXPECT_EQ(reader.rows[0].peer, kShop);
    EXPECT_EQ(reader.rows[0].numbers[3], 21000u);
}

}  // namespace
}  // namespace reports_test
