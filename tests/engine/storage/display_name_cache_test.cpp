// The per-report display names: formatted once per ID and cache, empty when formatting fails,
// and the text stays where it is while the cache lives.

#include "engine/storage/display_name_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DisplayNameCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DisplayNameSeam().FormatIDName = [this](engine::EndpointID id, char* buffer,
                                                        size_t size) {
            calls_.push_back(id);
            if (id == kFailing) {
                std::strncpy(buffer, "half written", size);
                return -1;
            }
            const std::string text = "name of " + std::to_string(id);
            std::snprintf(buffer, size, "%s", text.c_str());
            EXPECT_EQ(size, engine::kDisplayNameSize);
            return static_cast<int>(text.size());
        };
    }
    void TearDown() override { engine::DisplayNameSeam() = engine::DefaultDisplayNameCalls(); }

    static constexpr engine::EndpointID kFailing = 0x80000009;
    std::vector<engine::EndpointID> calls_;
};

TEST_F(DisplayNameCacheTest, EachIDIsFormattedOncePerCache) {
    engine::DisplayNameCache cache;
    const char* first = engine::GetIDDisplayName(cache, 0x10001);
    EXPECT_STREQ(first, "name of 65537");
    EXPECT_STREQ(engine::GetIDDisplayName(cache, 0x80000002), "name of 2147483650");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine::GetIDDisplayName(cache, 0x10001), first);
    EXPECT_EQ(calls_, (std::vector<engine::EndpointID>{0x10001, 0x80000002}));

    engine::DisplayNameCache other;
    EXPECT_STREQ(engine::GetIDDisplayName(other, 0x10001), "name of 65537");
    EXPECT_EQ(calls_.size(), 3u) << "another report's cache formats again";
    EXPECT_STREQ(first, "name of 65537") << "the first cache's text stays in place";
}

TEST_F(DisplayNameCacheTest, AFailedFormatGivesAnEmptyTextOnce) {
    engine::DisplayNameCache cache;
    EXPECT_STREQ(engine::GetIDDisplayName(cache, kFailing), "");
    EXPECT_STREQ(engine::GetIDDisplayName(cache, kFailing), "");
    EXPECT_EQ(calls_.size(), 1u);
}

}  // namespace
