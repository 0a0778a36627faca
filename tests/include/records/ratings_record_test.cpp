#include "include/records/ratings_record.h"

#include <gtest/gtest.h>

namespace records {
namespace {

// "VTLRINFO ver-01\0", 20 zero bytes, count 0x00000102.
constexpr RatingRecordBytes kHeaderCount258 = {
    'V', 'T', 'L', 'R', 'I', 'N', 'F', 'O', ' ', 'v', 'e', 'r', '-', '0', '1', 0, 0,    0,    0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0x02, 0x01, 0, 0};

TEST(RatingsRecord, HeaderLayout) {
    EXPECT_EQ(EncodeRatingsHeader(258), kHeaderCount258);
    EXPECT_EQ(RecordValue(kHeaderCount258), 258u);
    EXPECT_EQ(CheckRatingsHeader(kHeaderCount258), RatingsHeaderCheck::kGood);
}

TEST(RatingsRecord, HeaderCheckTellsVersionsAndBadFilesApart) {
    auto with_text = [](const char* text, size_t size) {
        RatingRecordBytes record{};
        std::copy(text, text + size, record.begin());
        return record;
    };
    struct Case {
        RatingRecordBytes record;
        RatingsHeaderCheck expected;
    };
    const Case cases[] = {
        {with_text("VTLRINFO ver-01", 16), RatingsHeaderCheck::kGood},
        {with_text("VTLRINFO ver-02", 16), RatingsHeaderCheck::kUnsupportedVersion},
        {with_text("VTLRINFO ver", 13), RatingsHeaderCheck::kUnsupportedVersion},
        // The terminator belongs to the magic: a longer text is another version.
        {with_text("VTLRINFO ver-01x", 16), RatingsHeaderCheck::kUnsupportedVersion},
        {with_text("VTLRINFO ve", 12), RatingsHeaderCheck::kBadFile},
        {with_text("vtlrinfo ver-01", 16), RatingsHeaderCheck::kBadFile},
        {with_text("VTLDBLOG ver-02", 16), RatingsHeaderCheck::kBadFile},
        {RatingRecordBytes{}, RatingsHeaderCheck::kBadFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRatingsHeader(c.record), c.expected)
            << reinterpret_cast<const char*>(c.record.data());
    }
}

TEST(RatingsRecord, SiteRecordLayout) {
    // "news.example.com:119", zero-padded to 36 bytes, value 0xABCDEF05.
    RatingRecordBytes expected{};
    const char site[] = "news.example.com:119";
    std::copy(site, site + sizeof(site) - 1, expected.begin());
    expected[36] = 0x05;
    expected[37] = 0xEF;
    expected[38] = 0xCD;
    expected[39] = 0xAB;
    EXPECT_EQ(EncodeSiteRating(site, 0xABCDEF05u), expected);

    const SiteRating decoded = DecodeSiteRating(expected);
    EXPECT_EQ(decoded.site, site);
    EXPECT_EQ(decoded.value, 0xABCDEF05u);  // bits 8-31 kept as they stand
    EXPECT_EQ(decoded.Category(), 5);
}

TEST(RatingsRecord, SiteTextIsCutTo35Characters) {
    const std::string long_site = "a-very-long-host-name.in.some.example.org";
    const RatingRecordBytes record = EncodeSiteRating(long_site, 7);
    EXPECT_EQ(record[34], long_site[34]);
    EXPECT_EQ(record[35], 0);
    EXPECT_EQ(DecodeSiteRating(record).site, long_site.substr(0, 35));

    // A damaged record without a terminator still decodes to at most 35 characters.
    RatingRecordBytes damaged;
    damaged.fill('x');
    EXPECT_EQ(DecodeSiteRating(damaged).site, std::string(35, 'x'));
}

}  // namespace
}  // namespace records
