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

// The frame counters of a record go with the engine's connection ends (the smaller address
// first), its volumes with its IDs: the summary turns the frames to follow the IDs, by the
// addresses the identity tables give both ends, else by what each end's bytes can carry.
TEST(StatsSummaryTest, frames_read_the_same_direction_as_bytes) {
    test_support::TempDir dir;
    // Machine 2 at 192.0.2.200, site 5 at 198.51.100.7, site 6 known by name only: the columns
    // hold the network-order bytes read little-endian (the machine's as a negative number).
    const std::string names_file = dir.WriteFile(
        "names.tsv", "machine address\t2\t-939392832\nsite address\t5\t124007366\nsite address\t6\t127\n");
    const demo::IdentityNames names = demo::ReadIdentityNames(names_file);
    EXPECT_EQ(names.machine_addresses.at(2), 0xC80200C0u);
    const struct {
        const char* what;
        StatsRecord row;
        std::uint64_t frames1;  // shown for the first ID
        std::uint64_t frames2;
    } cases[] = {
        // 198.51.100.7 reads smaller than 192.0.2.200: the site is the connection's first end.
        {"by address", Row(2, kSite | 5, 5400, 90000, 4, 80, 60, 100), 100, 60},
        // No address for the site: 5000 bytes cannot be 100 frames, so those are the other end's.
        {"by bytes", Row(2, kSite | 6, 5000, 90000, 4, 80, 100, 60), 60, 100},
        // Either way fits: as stored.
        {"as stored", Row(2, kSite | 6, 90000, 90000, 4, 80, 60, 100), 60, 100},
    };
    for (const auto& c : cases) {
        const auto summary = demo::SummarizeStatsFile(StatsFile(dir, {c.row}), names);
        ASSERT_TRUE(summary.has_value());
        ASSERT_EQ(summary->size(), 1u);
        EXPECT_EQ((*summary)[0].frames1, c.frames1) << c.what;
        EXPECT_EQ((*summary)[0].frames2, c.frames2) << c.what;
        EXPECT_EQ((*summary)[0].bytes1, static_cast<std::uint64_t>(c.row.volume1)) << c.what;
    }
}

}  // namespace
