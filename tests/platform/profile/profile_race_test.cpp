// Threads of one process writing one settings file lose no update, and an edit's reads and writes
// are not interleaved with another writer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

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

TEST(ProfileRace, EditsThatNumberNewEntriesNeverGiveOneNumberTwice) {
    test_support::TempDir dir("vtl-prace");
    const std::string path = dir.Join("vtldata.ini");
    constexpr int kThreads = 4;
    constexpr int kEntries = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Profile ini(path);
            for (int i = 0; i < kEntries; ++i) {
                ini.Edit([&](ProfileEdit& edit) {
                    int highest = 0;
                    for (const std::string& key : edit.GetKeys("List")) highest = std::max(highest, std::stoi(key));
                    const std::string id = std::to_string(highest + 1);
                    edit.WriteString("List", id, "");
                    return edit.WriteString("Entry" + id, "Writer", std::to_string(t));
                });
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const Profile ini(path);
    const std::vector<std::string> keys = ini.GetKeys("List");
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kThreads * kEntries));
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const std::string& key : keys) EXPECT_NE(ini.GetString("Entry" + key, "Writer"), "") << key;
}

}  // namespace
}  // namespace platform::profile
