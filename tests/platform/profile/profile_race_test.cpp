// Threads of one process writing one settings file lose no update.
#include <gtest/gtest.h>

#include "tests/platform/profile/profile_writers.h"
#include "tests/support/temp_dir.h"

namespace platform::profile {
namespace {

TEST(ProfileRace, ThreadsWritingOneFileLoseNoUpdate) {
    test_support::TempDir dir("vtl-prace");
    const std::string path = dir.Join("vtldata.ini");
    constexpr int kThreads = 8;
    constexpr int kKeys = 40;
    EXPECT_EQ(testing::RunWriters(path, 0, kThreads, kKeys), 0);
    EXPECT_EQ(testing::CountLostKeys(path, 1, kThreads, kKeys), 0);
    EXPECT_EQ(Profile(path).GetKeys("Section0").size(), static_cast<std::size_t>(kThreads * 14));
}

}  // namespace
}  // namespace platform::profile
