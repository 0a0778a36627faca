// The busiest connections of a statistics file written byte by byte from the record layout, and
// the names EndpointIDs are shown by.

#include <gtest/gtest.h>

#include "include/records/stats_record.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_support/stats_summary.h"

namespace {

using records::StatsRecord;

constexpr std::uint32_t kSite = 0x80000000u;

std::string StatsFile(const test_support::TempDir& dir, const std::vector<StatsRecord>& rows,
                      const char* magic = records::kStatsMagic) {
    std::string bytes(records::kStatsHeaderSize, '\0');
    std::memcpy(bytes.data(), magic, std::strlen(magic));
    for (const StatsRecord& r : rows) {
        const records::StatsRecordBytes b = records::EncodeStatsRecord(r);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return dir.WriteFile("VTLDBASE.VR", bytes);
}

StatsRecord Row(std::uint32_t id1, std::uint32_t id2, std::int32_t v1, std::int32_t v2, std::uint16_t type,
                std::uint16_t subtype, std::uint32_t frames1 = 0, std::uint32_t frames2 = 0) {
    StatsRecord r{};
    r.id1 = id1;
    r.id2 = id2;
    r.volume1 = v1;
    r.volume2 = v2;
    r.type = type;
    r.subtype = subtype;
    r.frames1 = frames1;
    r.frames2 = frames2;
    return r;
}

TEST(StatsSummaryTest, slices_of_one_connection_add_up_and_the_busiest_comes_first) {
    test_support::TempDir dir;
    const std::uint32_t alice = 0x00040002;  // user 4 on machine 2
    const std::vector<StatsRecord> rows = {
        Row(alice, kSite | 2, 612, 5795, 4, 80, 9, 11),
        records::StatsEvent::Make(records::StatsEvent::kTimeMark, 1000),  // events are no traffic
        Row(alice, kSite | 1, 151, 183, 5, 53),
        Row(alice, kSite | 2, 100, 200, 4, 80, 1, 2),  // the next slice
        Row(alice, kSite | 2, 10, 20, 4, 443),         // another service: a row of its own
        Row(3, 7, -3, 0, 4, 445),                      // 3 megabytes, past 2^31 bytes
    };
    const auto summary = demo::SummarizeStatsFile(StatsFile(dir, rows));
    ASSERT_TRUE(summary.has_value());
    ASSERT_EQ(summary->size(), 4u);
    EXPECT_EQ((*summary)[0].id1, 3u);
    EXPECT_EQ((*summary)[0].bytes1, 3u << 20);
    const demo::ConnectionSummary& web = (*summary)[1];
    EXPECT_EQ(web.id1, alice);
    EXPECT_EQ(web.id2, kSite | 2);
    EXPECT_EQ(web.subtype, 80);
    EXPECT_EQ(web.bytes1, 712u);
    EXPECT_EQ(web.bytes2, 5995u);
    EXPECT_EQ(web.frames1, 10u);
    EXPECT_EQ(web.frames2, 13u);
    EXPECT_EQ((*summary)[2].subtype, 53);
    EXPECT_EQ((*summary)[3].subtype, 443);
}

TEST(StatsSummaryTest, missing_or_foreign_files_give_nothing) {
    test_support::TempDir dir;
    EXPECT_FALSE(demo::SummarizeStatsFile(dir.Join("VTLDBASE.VR")).has_value());
    EXPECT_FALSE(demo::SummarizeStatsFile(StatsFile(dir, {}, "VTLRDBMF ver-03")).has_value());
    const auto empty = demo::SummarizeStatsFile(StatsFile(dir, {}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(StatsSummaryTest, endpoints_go_by_name_or_by_number) {
    test_support::TempDir dir;
    const std::string names_file =
        dir.WriteFile("names.tsv", "machine\t2\taccounts1\nuser\t4\tALICE\nsite\t2\twww.example.com\n"
                                   "site\t3\t203.0.113.20\nbad line\nmachine\tx\tnone\n");
    const demo::IdentityNames names = demo::ReadIdentityNames(names_file);
    const struct {
        std::uint32_t id;
        const char* shown;
    } cases[] = {
        {0x00040002, "ALICE@accounts1"},
        {0x00000002, "accounts1"},
        {0x00050002, "user 5@accounts1"},
        {0x00040009, "ALICE@machine 9"},
        {0x00040000, "ALICE"},
        {kSite | 2, "www.example.com"},
        {kSite | 3, "203.0.113.20"},
        {kSite | 8, "site 8"},
        {0x7FFF0001, "group 1"},
        {0, "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(demo::EndpointName(c.id, names), c.shown) << std::hex << c.id;
}

}  // namespace
