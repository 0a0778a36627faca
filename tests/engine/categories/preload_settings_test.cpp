// The [Preload] switches.
#include "engine/categories/preload_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/machine_root.h"

namespace engine {
namespace {

TEST(ParsePreloadCategories, MinusOneSelectsAllOneTo127SelectOne) {
    struct Case {
        const char* text;
        bool all;
        std::vector<size_t> selected;
    };
    const Case cases[] = {
        {"-1", true, {}},
        {"5,300", false, {5}},
        {"0,1,127,128,-2", false, {1, 127}},
        {" 7 , 9x,", false, {7, 9}},
        {"", false, {}},
        {"3,-1", true, {3}},
    };
    for (const Case& c : cases) {
        const PreloadCategories parsed = ParsePreloadCategories(c.text);
        EXPECT_EQ(parsed.all, c.all) << c.text;
        std::bitset<128> expected;
        for (const size_t n : c.selected) expected.set(n);
        EXPECT_EQ(parsed.selected, expected) << c.text;
    }
}

class PreloadSettingsTest : public test_support::MachineRootTest {};

TEST_F(PreloadSettingsTest, AllCategoriesIncludeZeroAndNumbersBeyondTheTable) {
    machine_root_.WriteSettings("[Preload]\r\nCategories=-1\r\n");
    PreloadSettings preload(machine_root_.SettingsFile());
    for (const uint32_t n : {0u, 1u, 127u, 128u, 300u})
        EXPECT_TRUE(preload.IsPreloadCategory(n)) << n;
    EXPECT_FALSE(preload.IsPreloadNames());
    EXPECT_FALSE(preload.IsPreloadAddresses());
}

TEST_F(PreloadSettingsTest, SelectedCategoriesOnly) {
    machine_root_.WriteSettings("[Preload]\r\nCategories=5,300\r\nNames=1\r\nAddresses=2\r\n");
    PreloadSettings preload(machine_root_.SettingsFile());
    EXPECT_TRUE(preload.IsPreloadCategory(5));
    for (const uint32_t n : {0u, 4u, 6u, 300u, 300u - 256u}) {
        EXPECT_FALSE(preload.IsPreloadCategory(n)) << n;
    }
    EXPECT_TRUE(preload.IsPreloadNames());
    EXPECT_TRUE(preload.IsPreloadAddresses());
}

TEST_F(PreloadSettingsTest, EachKeyIsReadOnItsFirstTest) {
    machine_root_.WriteSettings("[Preload]\r\nCategories=5\r\nNames=1\r\n");
    PreloadSettings preload(machine_root_.SettingsFile());
    EXPECT_TRUE(preload.IsPreloadCategory(5));
    EXPECT_TRUE(preload.IsPreloadNames());
    machine_root_.WriteSettings("[Preload]\r\nCategories=6\r\nNames=0\r\nAddresses=1\r\n");
    EXPECT_TRUE(preload.IsPreloadCategory(5));
    EXPECT_FALSE(preload.IsPreloadCategory(6));
    EXPECT_TRUE(preload.IsPreloadNames());
    // Not asked before the change, so it reads the file as it is now.
    EXPECT_TRUE(preload.IsPreloadAddresses());
}

TEST_F(PreloadSettingsTest, TheCategoryListIsCutTo255Characters) {
    const std::string list = std::string(250, ' ') + "1,2,3";  // "3" at index 254, then ",4"
    machine_root_.WriteSettings("[Preload]\r\nCategories=\"" + list + ",4\"\r\n");
    PreloadSettings preload(machine_root_.SettingsFile());
    EXPECT_TRUE(preload.IsPreloadCategory(3));
    EXPECT_FALSE(preload.IsPreloadCategory(4));
}

}  // namespace
}  // namespace engine
