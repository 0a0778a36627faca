#include "include/records/encrypt_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "include/password/builtin_values.h"
#include "platform/fs/file.h"
#include "tests/include/module_log_capture.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

using platform::fs::Access;

constexpr uint32_t kKey = 0x44332211u;

std::vector<uint8_t> FileBytes(const std::string& path) {
    const std::string contents = test_support::ReadFile(path);
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

class EncryptFileTest : public ::testing::Test {
  protected:
    std::string Path(const char* name = "records.bin") const { return dir_.Join(name); }

    test_support::ScopedMachineRoot machine_root_;
    test_support::TempDir dir_;
    test_support::ModuleLogCapture log_;
};

TEST_F(EncryptFileTest, StoresEachByteXorTheKeyByteOfItsOffset) {
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
    const uint8_t plain[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    ASSERT_TRUE(file.Write(2, plain, sizeof(plain)));
    file.Close();
    // Offsets 0-1 were never written; offsets 2-7 hold plain XOR 33 44 11 22 33 44.
    EXPECT_EQ(FileBytes(Path()),
              (std::vector<uint8_t>{0x00, 0x00, 0x33, 0x45, 0x13, 0x21, 0x37, 0x41}));
}

TEST_F(EncryptFileTest, UsesTheKeyFromTheSettingsByDefault) {
    EncryptFile file(256);
    ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
    const uint8_t zeros[4] = {};
    ASSERT_TRUE(file.Write(0, zeros, 4));
    file.Close();
    const uint32_t key = password::kDefaultRecordFileKey;
    EXPECT_EQ(
        FileBytes(Path()),
        (std::vector<uint8_t>{static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                              static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)}));
}

TEST_F(EncryptFileTest, UnalignedRecordRoundTripsWhateverTheSplit) {
    const std::vector<uint8_t> record = Pattern(62, 5);
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
    ASSERT_TRUE(file.Write(62, record.data(), 62));
    const std::vector<uint8_t> on_disk = FileBytes(Path());

    for (uint32_t split = 0; split <= 62; ++split) {
        std::vector<uint8_t> back(62);
        const uint32_t first = file.Read(62, back.data(), split);
        const uint32_t second = file.Read(62 + split, back.data() + split, 62 - split);
        EXPECT_EQ(first + second, 62u) << "split " << split;
        EXPECT_EQ(back, record) << "split " << split;
    }
    std::vector<uint8_t> bytewise(62);
    for (uint32_t i = 0; i < 62; ++i) EXPECT_EQ(file.Read(62 + i, &bytewise[i], 1), 1u);
    EXPECT_EQ(bytewise, record);

    // Written in two pieces at any split, the file holds the same bytes.
    for (uint32_t split : {1u, 2u, 3u, 17u, 61u}) {
        const std::string other = Path("split.bin");
        std::filesystem::remove(other);
        EncryptFile pieces(256, kKey);
        ASSERT_TRUE(pieces.Open(other, Access::kReadWrite));
        ASSERT_TRUE(pieces.Write(62 + split, record.data() + split, 62 - split));
        ASSERT_TRUE(pieces.Write(62, record.data(), split));
        pieces.Close();
        EXPECT_EQ(FileBytes(other), on_disk) << "split " << split;
    }
}

TEST_F(EncryptFileTest, ReadsStopAtTheLogicalSize) {
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
    const std::vector<uint8_t> record = Pattern(40, 1);
    ASSERT_TRUE(file.Write(0, record.data(), 40));
    EXPECT_EQ(file.LogicalSize(), 40u);

    std::vector<uint8_t> back(80);
    EXPECT_EQ(file.Read(40, back.data(), 40), 0u);
    EXPECT_EQ(file.Read(100, back.data(), 40), 0u);
    EXPECT_EQ(file.Read(20, back.data(), 40), 20u);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 20, record.begin() + 20));

    // A reader that knows the file's extent from elsewhere reads no further.
    file.SetLogicalSize(24);
    EXPECT_EQ(file.Read(20, back.data(), 40), 4u);
}

TEST_F(EncryptFileTest, ZeroRecordReadsAsNoneButNeverWrittenRegionReadsAsARecord) {
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
    const std::vector<uint8_t> zeros(40, 0);
    ASSERT_TRUE(file.Write(40, zeros.data(), 40));
    const std::vector<uint8_t> record = Pattern(40, 9);
    ASSERT_TRUE(file.Write(120, record.data(), 40));

    std::vector<uint8_t> back(40);
    EXPECT_EQ(file.Read(40, back.data(), 40), 0u);
    // Offsets 80-119 hold zero bytes on disk, which unscramble to the key's bytes.
    EXPECT_EQ(file.Read(80, back.data(), 40), 40u);
    EXPECT_EQ(back[0], 0x11);
    EXPECT_EQ(back[1], 0x22);
    EXPECT_EQ(back[2], 0x33);
    EXPECT_EQ(back[3], 0x44);
    // Offsets 0-39 likewise: the file was extended with zeros below the first write.
    EXPECT_EQ(file.Read(0, back.data(), 40), 40u);
    // A range of partial words only takes no part in the zero test.
    EXPECT_EQ(file.Read(41, back.data(), 2), 2u);
}

TEST_F(EncryptFileTest, CloseCutsTheFileAtTheLogicalSize) {
    {
        EncryptFile file(256, kKey);
        ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
        const std::vector<uint8_t> data = Pattern(200, 3);
        ASSERT_TRUE(file.Write(0, data.data(), 200));
        ASSERT_TRUE(file.Truncate(80));
        EXPECT_EQ(file.LogicalSize(), 80u);
        std::vector<uint8_t> back(40);
        EXPECT_EQ(file.Read(80, back.data(), 40), 0u);
        file.Close();
        EXPECT_EQ(std::filesystem::file_size(Path()), 80u);
    }
    {
        // Reopened, the logical size is the file's size; a write beyond it extends both.
        EncryptFile file(256, kKey);
        ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
        EXPECT_EQ(file.LogicalSize(), 80u);
        const uint8_t byte = 0x5A;
        ASSERT_TRUE(file.Write(99, &byte, 1));
        EXPECT_EQ(file.LogicalSize(), 100u);
    }  // the destructor closes
    EXPECT_EQ(std::filesystem::file_size(Path()), 100u);
    {
        // A writer that lowers its logical size leaves the file that long.
        EncryptFile file(256, kKey);
        ASSERT_TRUE(file.Open(Path(), Access::kReadWrite));
        file.SetLogicalSize(40);
        file.Close();
        file.Close();  // closing twice does nothing more
    }
    EXPECT_EQ(std::filesystem::file_size(Path()), 40u);
}

TEST_F(EncryptFileTest, WritesLongerThanTheCapacityGoInPieces) {
    struct Case {
        uint32_t capacity;
        uint64_t offset;
        uint32_t size;
    };
    const Case cases[] = {
        {16, 4003, 16},  // exactly the capacity at 4k + 3: the buffer's worst shift
        {16, 4003, 50},  // more than the capacity at 4k + 3
        {283, 7, 283},
        {256, 1, 1000},
    };
    for (const Case& c : cases) {
        const std::string path = Path("pieces.bin");
        std::filesystem::remove(path);
        const std::vector<uint8_t> data = Pattern(c.size, static_cast<uint8_t>(c.offset));
        EncryptFile file(c.capacity, kKey);
        ASSERT_TRUE(file.Open(path, Access::kReadWrite));
        ASSERT_TRUE(file.Write(c.offset, data.data(), c.size)) << c.capacity << "/" << c.size;
        EXPECT_EQ(file.LogicalSize(), c.offset + c.size);
        std::vector<uint8_t> back(c.size);
        EXPECT_EQ(file.Read(c.offset, back.data(), c.size), c.size);
        EXPECT_EQ(back, data) << c.capacity << "/" << c.size;
    }
}

TEST_F(EncryptFileTest, ReaderCannotWriteAndLogsNothing) {
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kRead));
    const uint8_t byte = 1;
    EXPECT_FALSE(file.Write(0, &byte, 1));
    EXPECT_EQ(file.LastError(), platform::fs::Error::kAccessDenied);
    EXPECT_EQ(file.LogicalSize(), 0u);
    EXPECT_TRUE(log_.Captured().empty());
}

TEST_F(EncryptFileTest, OpenCreatesAMissingFileEmpty) {
    EncryptFile file(256, kKey);
    ASSERT_TRUE(file.Open(Path(), Access::kRead));
    EXPECT_TRUE(std::filesystem::exists(Path()));
    EXPECT_EQ(file.LogicalSize(), 0u);
}

TEST_F(EncryptFileTest, OpenFailureLogsTheFileNameAndTheSystemError) {
    EncryptFile file(256, kKey);
    const std::string path = Path("missing-dir/records.bin");
    EXPECT_FALSE(file.Open(path, Access::kReadWrite));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), platform::fs::Error::kPathNotFound) << "the cause, for a message";
    EXPECT_EQ(log_.Captured(), (std::vector<std::string>{path, "ENCRYPT line 24 error 3"}));
}

TEST_F(EncryptFileTest, WriteFailureIsLogged) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EncryptFile file(256, kKey);
    if (!file.Open("/dev/full", Access::kReadWrite)) GTEST_SKIP() << "/dev/full cannot be opened";
    const std::vector<uint8_t> data(40, 1);
    EXPECT_FALSE(file.Write(0, data.data(), 40));
    EXPECT_EQ(file.LastError(), platform::fs::Error::kDiskFull);
    ASSERT_EQ(log_.Captured().size(), 1u);
    EXPECT_EQ(log_.Captured()[0], "ENCRYPT line 135 error 112");  // the disk is full
}

TEST_F(EncryptFileTest, WriterSharesReadingOnlyAndReaderSharesBoth) {
    using platform::fs::Disposition;
    using platform::fs::Share;
    platform::fs::File other;
    {
        EncryptFile writer(256, kKey);
        ASSERT_TRUE(writer.Open(Path(), Access::kReadWrite));
        EXPECT_TRUE(platform::fs::Succeeded(
            other.Open(Path(), Access::kRead, Share::kReadWrite, Disposition::kOpenExisting)));
        other.Close();
        EXPECT_EQ(
            other.Open(Path(), Access::kReadWrite, Share::kReadWrite, Disposition::kOpenExisting),
            platform::fs::Error::kSharingViolation);
        EncryptFile second_writer(256, kKey);
        EXPECT_FALSE(second_writer.Open(Path(), Access::kReadWrite));
        EXPECT_EQ(second_writer.LastError(), platform::fs::Error::kSharingViolation);
        EncryptFile reader(256, kKey);
        EXPECT_TRUE(reader.Open(Path(), Access::kRead));  // it lets the writer go on writing
    }
    EncryptFile reader(256, kKey);
    ASSERT_TRUE(reader.Open(Path(), Access::kRead));
    EXPECT_TRUE(platform::fs::Succeeded(
        other.Open(Path(), Access::kReadWrite, Share::kReadWrite, Disposition::kOpenExisting)));
    EncryptFile another_reader(256, kKey);
    EXPECT_TRUE(another_reader.Open(Path(), Access::kRead));
}

}  // namespace
}  // namespace records
