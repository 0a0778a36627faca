// The fixed records of alerts, scheduled reports and the bandwidth settings, byte for byte as the
// console protocol carries them: fixtures laid out field by field from the records' tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "include/console/alert_entry.h"
#include "include/console/bandwidth_config.h"
#include "include/console/schedule_entry.h"

namespace console {
namespace {

// A fixture of `size` zero bytes with the given bytes placed at their offsets.
class Fixture {
public:
    explicit Fixture(std::size_t size) : bytes_(size, 0) {}
    Fixture& At(std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) bytes_.at(offset++) = b;
        return *this;
    }
    Fixture& Text(std::size_t offset, std::string_view text) {
        for (char c : text) bytes_.at(offset++) = static_cast<std::uint8_t>(c);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

template <typename Array>
std::vector<std::uint8_t> Vector(const Array& a) {
    return std::vector<std::uint8_t>(a.begin(), a.end());
}

AlertEntry SitesAlert() {
    AlertEntry e;
    e.Id = 3;
    e.Type = 1;
    e.Name = "New Sites";
    e.Enable = 1;
    e.From = 480;
    e.To = 1080;
    e.Freq = 2;
    e.When = 600;
    e.Threshold = 1.5;
    e.Email = "admin@example.com";
    return e;
}

TEST(AlertEntryBytes, fields_lie_at_their_offsets_little_endian) {
    const Fixture expected = Fixture(132)
                                 .At(0, {3, 0, 0, 0})             // Id
                                 .At(4, {1, 0, 0, 0})             // Type
                                 .Text(8, "New Sites")            // Name char[32]
                                 .At(40, {1, 0, 0, 0})            // Enable
                                 .At(44, {0xE0, 0x01, 0, 0})      // From 480
                                 .At(48, {0x38, 0x04, 0, 0})      // To 1080
                                 .At(52, {2, 0, 0, 0})            // Freq
                                 .At(56, {0x58, 0x02, 0, 0})      // When 600
                                 .At(60, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})  // Threshold 1.5
                                 .Text(68, "admin@example.com");  // Email char[64]
    EXPECT_EQ(Vector(EncodeAlertEntry(SitesAlert())), expected.Bytes());

    AlertEntry back;
    ASSERT_TRUE(DecodeAlertEntry(expected.Bytes(), &back));
    EXPECT_EQ(back, SitesAlert());
}

TEST(AlertEntryBytes, negative_type_and_texts_at_the_field_limits) {
    AlertEntry e;
    e.Id = 0xFFFFFFFF;
    e.Type = -1;
    e.Name = std::string(40, 'n');   // cut to 31 and its terminator
    e.Email = std::string(64, 'e');  // cut to 63
    const AlertEntryBytes bytes = EncodeAlertEntry(e);
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[8 + 30], 'n');
    EXPECT_EQ(bytes[8 + 31], 0);
    EXPECT_EQ(bytes[68 + 62], 'e');
    EXPECT_EQ(bytes[68 + 63], 0);
    AlertEntry back;
    ASSERT_TRUE(DecodeAlertEntry(bytes, &back));
    EXPECT_EQ(back.Type, -1);
    EXPECT_EQ(back.Name, std::string(31, 'n'));
    EXPECT_EQ(back.Email, std::string(63, 'e'));

    // A sender that fills a text field to its last byte: the text ends with the field.
    std::vector<std::uint8_t> full(132, 'x');
    ASSERT_TRUE(DecodeAlertEntry(full, &back));
    EXPECT_EQ(back.Name, std::string(32, 'x'));
    EXPECT_EQ(back.Email, std::string(64, 'x'));
}

TEST(ScheduleHeaderBytes, fields_lie_at_their_offsets_little_endian) {
    ScheduleEntry e;
    e.Id = 8;
    e.Type = 32817;
    e.Enable = 1;
    e.Title = "Weekly sites";
    e.Freq = 2;
    e.Date = -1;
    e.When = 480;
    e.Send = 1;
    e.szSend = "ops@example.com";
    e.Params.BreakBy = 2;  // not part of the header
    const Fixture expected = Fixture(124)
                                 .At(0, {8, 0, 0, 0})               // Id
                                 .At(4, {0x31, 0x80, 0, 0})         // Type 32817
                                 .At(8, {1, 0, 0, 0})               // Enable
                                 .Text(12, "Weekly sites")          // Title char[32]
                                 .At(44, {2, 0, 0, 0})              // Freq
                                 .At(48, {0xFF, 0xFF, 0xFF, 0xFF})  // Date -1
                                 .At(52, {0xE0, 0x01, 0, 0})        // When 480
                                 .At(56, {1, 0, 0, 0})              // Send
                                 .Text(60, "ops@example.com");      // szSend char[64]
    EXPECT_EQ(Vector(EncodeScheduleHeader(e)), expected.Bytes());

    ScheduleEntry back;
    back.Params.BreakBy = 2;
    ASSERT_TRUE(DecodeScheduleHeader(expected.Bytes(), &back));
    EXPECT_EQ(back, e);
}

TEST(BandwidthConfigBytes, fields_lie_at_their_offsets_little_endian) {
    const BandwidthConfig config{1543000, 50, 30};
    const Fixture expected = Fixture(12)
                                 .At(0, {0x58, 0x8B, 0x17, 0x00})  // WANBandwidth 1543000
                                 .At(4, {50, 0, 0, 0})             // ThresholdCritical
                                 .At(8, {30, 0, 0, 0});            // ThresholdAttention
    EXPECT_EQ(Vector(EncodeBandwidthConfig(config)), expected.Bytes());
    BandwidthConfig back;
    ASSERT_TRUE(DecodeBandwidthConfig(expected.Bytes(), &back));
    EXPECT_EQ(back, config);
}

TEST(ConsoleRecordBytes, short_input_is_refused_and_longer_input_read_to_the_record_only) {
    const std::vector<std::uint8_t> bytes(200, 0);
    const std::span<const std::uint8_t> all(bytes);
    AlertEntry alert;
    ScheduleEntry schedule;
    BandwidthConfig bandwidth;
    EXPECT_FALSE(DecodeAlertEntry(all.first(131), &alert));
    EXPECT_FALSE(DecodeScheduleHeader(all.first(123), &schedule));
    EXPECT_FALSE(DecodeBandwidthConfig(all.first(11), &bandwidth));
    EXPECT_TRUE(DecodeAlertEntry(all, &alert));
    EXPECT_TRUE(DecodeScheduleHeader(all, &schedule));
    EXPECT_TRUE(DecodeBandwidthConfig(all, &bandwidth));
}

}  // namespace
}  // namespace console
