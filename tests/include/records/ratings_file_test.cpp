#include "include/records/ratings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "include/records/key_scrambler.h"
#include "tests/include/module_log_capture.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

constexpr uint32_t kKey = 0x44332211u;

// The plain bytes of a rating file with a header counting 3 records and two sites.
std::vector<uint8_t> ThreeRecordFixture() {
    std::vector<uint8_t> bytes;
    auto text = [&](const char* s, size_t field) {
        const size_t start = bytes.size();
        for (const char* p = s; *p != 0; ++p) bytes.push_back(static_cast<uint8_t>(*p));
        bytes.resize(start + field, 0);
    };
    auto u32 = [&](std::initializer_list<uint8_t> le) { bytes.insert(bytes.end(), le); };
    // Record 0: "VTLRINFO ver-01\0", 20 zero bytes, count 3.
    text("VTLRINFO ver-01", 36);
    u32({0x03, 0x00, 0x00, 0x00});
    // Record 1: "example.com", category 5 with further rating data 0x000201.
    text("example.com", 36);
    u32({0x05, 0x01, 0x02, 0x00});
    // Record 2: "10.1.2.3:8080", category 12.
    text("10.1.2.3:8080", 36);
    u32({0x0C, 0x00, 0x00, 0x00});
    return bytes;
}

class RatingsFileTest : public ::testing::Test {
  protected:
    std::string Path() const { return dir_.Join("VTLDBASE.RTU"); }

    std::vector<uint8_t> PlainFileBytes() const {
        const std::string contents = test_support::ReadFile(Path());
        std::vector<uint8_t> bytes(contents.begin(), contents.end());
        XorWithKey(kKey, 0, bytes);
        return bytes;
    }

    test_support::TempDir dir_;
    test_support::ModuleLogCapture log_;
};

TEST_F(RatingsFileTest, WriterOutputMatchesTheLayoutAndReadsBack) {
    RatingsFile file(kKey);
    ASSERT_TRUE(file.Open(Path(), true));
    ASSERT_TRUE(file.WriteHeader(3));
    ASSERT_TRUE(file.WriteRecord(1, {"example.com", 0x00020105u}));
    ASSERT_TRUE(file.WriteRecord(2, {"10.1.2.3:8080", 12}));
    file.Close();
    EXPECT_EQ(PlainFileBytes(), ThreeRecordFixture());

    ASSERT_TRUE(file.Open(Path(), false));
    uint32_t count = 0;
    EXPECT_EQ(file.CheckHeader(&count), RatingsHeaderCheck::kGood);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(file.ReadSites(),
              (std::vector<SiteRating>{{"example.com", 0x00020105u}, {"10.1.2.3:8080", 12}}));
    EXPECT_EQ(file.ReadRecord(1)->Category(), 5);
}

TEST_F(RatingsFileTest, NewHeaderTakesTheCountItsCallerGives) {
    for (uint32_t count : {0u, 1u}) {
        std::filesystem::remove(Path());
        RatingsFile file(kKey);
        ASSERT_TRUE(file.Open(Path(), true));
        EXPECT_EQ(file.CheckHeader(), std::nullopt);  // a new, empty file
        ASSERT_TRUE(file.WriteHeader(count));
        uint32_t read_count = 99;
        EXPECT_EQ(file.CheckHeader(&read_count), RatingsHeaderCheck::kGood);
        EXPECT_EQ(read_count, count);
        EXPECT_TRUE(file.ReadSites().empty());
        file.Close();
        EXPECT_EQ(std::filesystem::file_size(Path()), 40u);
    }
}

TEST_F(RatingsFileTest, ReadingStopsAtTheFirstRecordThatCannotBeRead) {
    RatingsFile file(kKey);
    ASSERT_TRUE(file.Open(Path(), true));
    ASSERT_TRUE(file.WriteHeader(0));
    ASSERT_TRUE(file.WriteRecord(1, {"a.example", 1}));
    ASSERT_TRUE(file.WriteRecord(2, {"b.example", 2}));
    const std::vector<uint8_t> zeros(40, 0);
    ASSERT_TRUE(file.File().Write(120, zeros.data(), 40));  // written as zero bytes
    ASSERT_TRUE(file.WriteRecord(4, {"d.example", 4}));
    EXPECT_EQ(file.ReadSites().size(), 2u);
    EXPECT_EQ(file.ReadRecord(3), std::nullopt);
    EXPECT_EQ(file.ReadRecord(4)->site, "d.example");

    // A record cut short ends the sites as well.
    ASSERT_TRUE(file.Truncate(3));
    ASSERT_TRUE(file.File().Write(120, "partial", 7));
    EXPECT_EQ(file.ReadSites().size(), 2u);
    EXPECT_EQ(file.ReadRecord(3), std::nullopt);
}

TEST_F(RatingsFileTest, HeaderCheckTellsGoodUnsupportedAndBadFilesApart) {
    auto header_of = [&](const RatingRecordBytes& header, uint32_t write_key, uint32_t read_key) {
        std::filesystem::remove(Path());
        {
            EncryptFile raw(256, write_key);
            EXPECT_TRUE(raw.Open(Path(), platform::fs::Access::kReadWrite));
            EXPECT_TRUE(raw.Write(0, header.data(), header.size()));
        }
        RatingsFile file(read_key);
        EXPECT_TRUE(file.Open(Path(), false));
        return file.CheckHeader();
    };
    RatingRecordBytes other_version = EncodeRatingsHeader(1);
    other_version[14] = '2';
    RatingRecordBytes garbage = EncodeSiteRating("not a ratings file", 7);

    EXPECT_EQ(header_of(EncodeRatingsHeader(1), kKey, kKey), RatingsHeaderCheck::kGood);
    EXPECT_EQ(header_of(other_version, kKey, kKey), RatingsHeaderCheck::kUnsupportedVersion);
    EXPECT_EQ(header_of(garbage, kKey, kKey), RatingsHeaderCheck::kBadFile);
    // A file scrambled with another key is a bad file, not another version.
    EXPECT_EQ(header_of(EncodeRatingsHeader(1), 0x0BADC0DEu, kKey), RatingsHeaderCheck::kBadFile);
}

TEST_F(RatingsFileTest, CategoryAndCountUpdatesKeepTheOtherBits) {
    RatingsFile file(kKey);
    ASSERT_TRUE(file.Open(Path(), true));
    RatingRecordBytes header = EncodeRatingsHeader(2);
    header[20] = 0xEE;  // bytes 16-35 are not the writer's to clear
    ASSERT_TRUE(file.File().Write(0, header.data(), header.size()));
    ASSERT_TRUE(file.WriteRecord(1, {"example.org", 0xABCDEF03u}));

    ASSERT_TRUE(file.SetCategory(1, "example.org", 9));
    EXPECT_EQ(file.ReadRecord(1)->value, 0xABCDEF09u);
    ASSERT_TRUE(file.SetCategory(2, "new.example", 4));  // a new record has no further bits
    EXPECT_EQ(file.ReadRecord(2), (SiteRating{"new.example", 4}));
    ASSERT_TRUE(file.SetCount(3));

    header[36] = 3;
    file.Close();
    const std::vector<uint8_t> plain = PlainFileBytes();
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 40),
              std::vector<uint8_t>(header.begin(), header.end()));
}

TEST_F(RatingsFileTest, RewrittenFileEndsAfterItsLastRecord) {
    RatingsFile file(kKey);
    ASSERT_TRUE(file.Open(Path(), true));
    ASSERT_TRUE(file.WriteHeader(0));
    for (uint32_t n = 1; n <= 5; ++n) ASSERT_TRUE(file.WriteRecord(n, {"old.example", n}));
    file.Close();

    // Rewritten from the start with fewer records, nothing of the old contents stays behind.
    ASSERT_TRUE(file.Open(Path(), true));
    ASSERT_TRUE(file.Truncate(0));
    ASSERT_TRUE(file.WriteHeader(0));
    ASSERT_TRUE(file.WriteRecord(1, {"new.example", 3}));
    file.Close();
    EXPECT_EQ(std::filesystem::file_size(Path()), 80u);
    ASSERT_TRUE(file.Open(Path(), false));
    EXPECT_EQ(file.ReadSites(), (std::vector<SiteRating>{{"new.example", 3}}));
}

}  // namespace
}  // namespace records
