#include "platform/fs/mapped_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fs/file.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

class MappedViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        granularity_ = AllocationGranularity();
        contents_.assign(granularity_ * 2, 'a');
        contents_.replace(granularity_, 6, "second");
        path_ = dir_.WriteFile("stats.vr", contents_);
    }
    test_support::TempDir dir_{"vtl-map"};
    std::size_t granularity_ = 0;
    std::string contents_;
    std::string path_;
};

TEST_F(MappedViewTest, CopyOnWriteChangesStayInTheView) {
    File f;
    ASSERT_EQ(f.Open(path_, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    MappedView view;
    ASSERT_EQ(view.Map(f, granularity_, granularity_, MapMode::kCopyOnWrite), Error::kSuccess);
    EXPECT_EQ(std::memcmp(view.Data(), "second", 6), 0);
    std::memcpy(view.Data(), "CHANGE", 6);
    view.Unmap();
    EXPECT_EQ(test_support::ReadFile(path_), contents_);
}

TEST_F(MappedViewTest, ReadWriteChangesReachTheFile) {
    File f;
    ASSERT_EQ(f.Open(path_, Access::kReadWrite, Share::kRead, Disposition::kOpenExisting),
              Error::kSuccess);
    MappedView view;
    ASSERT_EQ(view.Map(f, 0, 4, MapMode::kReadWrite), Error::kSuccess);
    std::memcpy(view.Data(), "ZZZZ", 4);
    view.Unmap();
    EXPECT_EQ(test_support::ReadFile(path_).substr(0, 5), "ZZZZa");
}

TEST_F(MappedViewTest, BadRequestsAreRefused) {
    File reader;
    ASSERT_EQ(reader.Open(path_, Access::kRead, Share::kReadWrite, Disposition::kOpenExisting),
              Error::kSuccess);
    MappedView view;
    EXPECT_EQ(view.Map(reader, 0, 4, MapMode::kReadWrite), Error::kAccessDenied);
    EXPECT_EQ(view.Map(reader, 1, 4, MapMode::kReadOnly), Error::kInvalidParameter);
    EXPECT_EQ(view.Map(reader, 0, 0, MapMode::kReadOnly), Error::kInvalidParameter);
    EXPECT_EQ(view.Map(reader, granularity_, granularity_ + 1, MapMode::kReadOnly),
              Error::kInvalidParameter);
    EXPECT_FALSE(view.IsMapped());
    File closed;
    EXPECT_EQ(view.Map(closed, 0, 4, MapMode::kReadOnly), Error::kInvalidHandle);
}

}  // namespace
}  // namespace platform::fs
