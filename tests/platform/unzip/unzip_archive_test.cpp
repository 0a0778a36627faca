// Extraction into a directory of its own: every plain file lands inside it, and names, links and
// file kinds that would lead elsewhere are refused without leaving anything outside.

#include "platform/unzip/unzip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/unzip/zip_writer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
using unzip_test::WriteZip;
using unzip_test::ZipEntry;

class UnzipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stdfs::create_directory(Out());
    }
    std::string Archive() const { return dir_.Path() + "/a.zip"; }
    std::string Out() const { return dir_.Path() + "/out"; }
    // Everything under the test's folder but the archive and the destination's contents.
    std::vector<std::string> Outside() const {
        std::vector<std::string> found;
        for (const auto& entry : stdfs::recursive_directory_iterator(dir_.Path())) {
            const std::string path = entry.path().string();
            if (path != Archive() && path != Out() && path.rfind(Out() + "/", 0) != 0) found.push_back(path);
        }
        return found;
    }

    test_support::TempDir dir_;
};

TEST_F(UnzipTest, ExtractsPlainFilesAndFolders) {
    ASSERT_TRUE(WriteZip(Archive(), {{"VTLDBASE.RTG", "ratings"},
                                     {"docs/", "", S_IFDIR},
                                     {"docs/readme.txt", "read me"},
                                     {"deep/er/file", "x", 0}}));
    std::string error;
    ASSERT_TRUE(platform::unzip::UnzipArchive(Archive(), Out(), &error)) << error;
    EXPECT_EQ(test_support::ReadFile(Out() + "/VTLDBASE.RTG"), "ratings");
    EXPECT_EQ(test_support::ReadFile(Out() + "/docs/readme.txt"), "read me");
    EXPECT_EQ(test_support::ReadFile(Out() + "/deep/er/file"), "x");
    EXPECT_TRUE(Outside().empty());
}

TEST_F(UnzipTest, RefusesEntriesThatLeaveTheDirectory) {
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"parent", {{"../x", "escaped"}}},
        {"parent inside", {{"a/../../x", "escaped"}}},
        {"backslash parent", {{"..\\x", "escaped"}}},
        {"absolute", {{dir_.Path() + "/abs", "escaped"}}},
        {"drive", {{"C:\\x", "escaped"}}},
        {"link", {{"link", dir_.Path(), S_IFLNK}, {"link/x", "escaped"}}},
        {"device", {{"fifo", "", S_IFIFO}}},
        {"through a file", {{"f", "file"}, {"f/x", "escaped"}}},
    };
    size_t written = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stdfs::remove_all(Out());
        stdfs::create_directory(Out());
        ASSERT_TRUE(WriteZip(Archive(), c.entries));
        ++written;
        std::string error;
        EXPECT_FALSE(platform::unzip::UnzipArchive(Archive(), Out(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(Outside().empty()) << Outside().front();
        std::error_code ignored;
        EXPECT_FALSE(stdfs::is_symlink(Out() + "/link", ignored));
    }
    EXPECT_EQ(written, std::size(cases));
}

TEST_F(UnzipTest, NotAnArchive) {
    for (const std::string& bytes : {std::string(), std::string("PK\x03\x04 broken"), std::string(4096, 'x')}) {
        std::FILE* file = std::fopen(Archive().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::string error;
        EXPECT_FALSE(platform::unzip::UnzipArchive(Archive(), Out(), &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(platform::unzip::UnzipArchive(dir_.Path() + "/missing.zip", Out(), &error));
}

TEST(UnzipNames, SafeEntryNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"vtldbase.rtg", true}, {"a/b/c", true}, {"a\\b", true}, {"..a", true}, {"a..", true},
        {"", false}, {"/", false}, {"/etc/x", false}, {"\\x", false}, {"..", false}, {"a/../b", false},
        {"a\\..\\b", false}, {"C:x", false}, {"a/..", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::unzip::IsSafeEntryName(c.name), c.safe) << c.name;
    }
}

}  // namespace
