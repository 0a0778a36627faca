#include <gtest/gtest.h>

#include <string>

#include "include/records/stats_header.h"
#include "include/records/stats_record.h"

namespace records {
namespace {

std::string AsText(const uint8_t* bytes, size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

TEST(StatsHeaderLayout, NewHeaderIsMagicDigestAndZeros) {
    const StatsDigestBytes digest = {1, 2, 3, 4, 5, 6, 7, 8};
    const StatsHeaderBytes header = EncodeStatsHeader(digest);
    const std::string expected = std::string("VTLRDBMF ver-04\0", 16) +
                                 std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) +
                                 std::string(28, '\0');
    EXPECT_EQ(AsText(header.data(), header.size()), expected);
}

TEST(StatsHeaderLayout, CheckTellsShortBadMagicAndOtherVersionApart) {
    struct Case {
        std::string bytes;
        StatsHeaderCheck expected;
    };
    const std::string tail(8, 'x');
    const Case cases[] = {
        {std::string("VTLRDBMF ver-04\0", 16) + tail, StatsHeaderCheck::kGood},
        {std::string("VTLRDBMF ver-04\0", 16) + tail.substr(0, 7), StatsHeaderCheck::kShort},
        {"", StatsHeaderCheck::kShort},
        {std::string("VTLRDBMF ver-03\0", 16) + tail, StatsHeaderCheck::kOtherVersion},
        {std::string("VTLRDBMF ver-4\0\0", 16) + tail, StatsHeaderCheck::kGood},
        {std::string("VTLRDBMF ver-05\0", 16) + tail, StatsHeaderCheck::kOtherVersion},
        {std::string("VTLRDBMF ver-xx\0", 16) + tail, StatsHeaderCheck::kOtherVersion},
        {std::string("VTLRINFO ver-04\0", 16) + tail, StatsHeaderCheck::kBadMagic},
        {std::string("VTL-04\0\0\0\0\0\0\0\0\0\0", 16) + tail, StatsHeaderCheck::kBadMagic},
        {std::string("VTLRDBMF ver 04\0", 16) + tail, StatsHeaderCheck::kBadMagic},
        {std::string(24, '\0'), StatsHeaderCheck::kBadMagic},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckStatsHeader(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                   c.bytes.size()),
                  c.expected)
            << c.bytes.substr(0, 16);
    }
}

TEST(StatsHeaderLayout, OnlyAWholeHeaderOfThisVersionHoldsItsOwnDigest) {
    const StatsDigestBytes empty = {9, 9, 9, 9, 9, 9, 9, 9};
    const StatsDigestBytes stored = {1, 2, 3, 4, 5, 6, 7, 8};
    const StatsHeaderBytes header = EncodeStatsHeader(stored);
    EXPECT_EQ(StatsHeaderDigest(header.data(), header.size(), empty), stored);
    EXPECT_EQ(StatsHeaderDigest(nullptr, 0, empty), empty) << "missing";
    EXPECT_EQ(StatsHeaderDigest(header.data(), 0, empty), empty) << "empty";
    EXPECT_EQ(StatsHeaderDigest(header.data(), 24, empty), empty) << "short";
    StatsHeaderBytes other = header;
    other[14] = '3';
    EXPECT_EQ(StatsHeaderDigest(other.data(), other.size(), empty), empty) << "version 3";
}

TEST(StatsRecordLayout, EncodesFieldByFieldLittleEndian) {
    StatsRecord r{};
    r.id1 = 0x00020005;
    r.id2 = 0x80000007;
    r.volume1 = 1000;
    r.volume2 = -2861;
    r.time = 0x3A9E7B00;
    r.type = 4;
    r.subtype = 80;
    r.data_bytes = 1;
    r.overhead_bytes = 2;
    r.error_bytes = 3;
    r.frames1 = 4;
    r.error_frames1 = 5;
    r.frames2 = 6;
    r.error_frames2 = 0x01020304;
    const std::string expected(
        "\x05\x00\x02\x00"
        "\x07\x00\x00\x80"
        "\xE8\x03\x00\x00"
        "\xD3\xF4\xFF\xFF"
        "\x00\x7B\x9E\x3A"
        "\x04\x00"
        "\x50\x00"
        "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00"
        "\x05\x00\x00\x00\x06\x00\x00\x00\x04\x03\x02\x01",
        52);
    const StatsRecordBytes bytes = EncodeStatsRecord(r);
    EXPECT_EQ(AsText(bytes.data(), bytes.size()), expected);
    EXPECT_EQ(DecodeStatsRecord(bytes.data()), r);
    // In place, the struct is the same bytes: reports read the mapped file through it.
    EXPECT_EQ(AsText(reinterpret_cast<const uint8_t*>(&r), sizeof r), expected);
}

TEST(StatsRecordLayout, VolumesFromTwoGigabytesOnAreNegativeMegabytes) {
    struct Case {
        uint32_t bytes;
        int32_t stored;
    };
    const Case cases[] = {
        {0, 0},
        {2000000000u, 2000000000},
        {0x7FFFFFFFu, 0x7FFFFFFF},
        {0x80000000u, -2048},
        {3000000000u, -2861},
        {0xFFFFFFFFu, -4095},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeStatsVolume(c.bytes), c.stored) << c.bytes;
}

TEST(StatsRecordLayout, NegativeVolumesReadBackAsWholeMegabytes) {
    struct Case {
        int32_t stored;
        uint64_t bytes;
    };
    const Case cases[] = {
        {0, 0},
        {0x7FFFFFFF, 0x7FFFFFFFu},
        {-3, 3145728},
        {-4095, 4095ull << 20},
        {INT32_MIN, 0x80000000ull << 20},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeStatsVolume(c.stored), c.bytes) << c.stored;
    // What the writer stores from two gigabytes on reads back without the bytes below a megabyte.
    EXPECT_EQ(DecodeStatsVolume(EncodeStatsVolume(3000000000u)), 2861ull << 20);
}

// An event record from the statistics record's table: type 1, its subtype, the time, and every
// other byte zero.
TEST(StatsRecordLayout, EventsAreType1WithEverythingElseZero) {
    const StatsRecord mark = StatsEvent::Make(StatsEvent::kTimeMark, 0x000004D2);
    const std::string expected = std::string(16, '\0') +            // IDs and volumes
                                 std::string("\xD2\x04\x00\x00", 4) +  // time 1234
                                 std::string("\x01\x00", 2) +          // type 1
                                 std::string("\x02\x00", 2) +          // subtype 2: time mark
                                 std::string(28, '\0');                // the counters
    const StatsRecordBytes bytes = EncodeStatsRecord(mark);
    EXPECT_EQ(AsText(bytes.data(), bytes.size()), expected);
    EXPECT_TRUE(StatsEvent::Is(mark, StatsEvent::kTimeMark));
    EXPECT_FALSE(StatsEvent::Is(mark, StatsEvent::kEngineStart));
}

}  // namespace
}  // namespace records
