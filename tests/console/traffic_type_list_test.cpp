// The console's traffic type list: the section Traffics of vtl.cfg line by line.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/traffic_type_list.h"

namespace {

using console::CTrafficTypeList;

std::string WriteCfg(const std::string& name, const std::string& text) {
    const std::string file = ::testing::TempDir() + name;
    std::ofstream(file) << text;
    return file;
}

void ExpectOnlyAll(const CTrafficTypeList& list) {
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Name(0), "All");
    EXPECT_EQ(list.Color(0), 0xC0C0C0u);
    EXPECT_EQ(list.Number(0), 0u);
    ASSERT_EQ(list.RangeCount(), 1);
    EXPECT_EQ(list.Range(0).value, 0u);
    EXPECT_EQ(list.Range(0).mask, 0u);
}

TEST(TrafficTypeList, an_empty_or_missing_section_leaves_the_type_all) {
    CTrafficTypeList list;
    ExpectOnlyAll(list);
    EXPECT_FALSE(list.Load(WriteCfg("traffic_empty.cfg", "[Traffics]\n[Other]\n1=Web,FF0000,80,50\n")));
    ExpectOnlyAll(list);
    EXPECT_FALSE(list.Load(::testing::TempDir() + "no_such_vtl.cfg"));
    ExpectOnlyAll(list);
}

TEST(TrafficTypeList, a_type_with_two_ranges) {
    CTrafficTypeList list;
    ASSERT_TRUE(list.Load(WriteCfg("traffic_web.cfg", "[Traffics]\n3=Web,FF0000,80,00500000:FFFF0000 00000050\n")));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Name(0), "Web");
    EXPECT_EQ(list.Color(0), 0xFF0000u);
    EXPECT_EQ(list.Number(0), 80u);
    ASSERT_EQ(list.RangeCount(), 2);
    EXPECT_EQ(list.Range(0).value, 0x00500000u);
    EXPECT_EQ(list.Range(0).mask, 0xFFFF0000u);
    EXPECT_EQ(list.Range(1).value, 0x50u);
    EXPECT_EQ(list.Range(1).mask, 0xFFFFFFFFu);
    EXPECT_EQ(list.Range(1).type, 0u);
    // Outside the list: no colour, no name.
    EXPECT_EQ(list.Color(1), 0u);
    EXPECT_EQ(list.Name(-1), "");
}

TEST(TrafficTypeList, a_line_without_ranges_is_replaced_by_the_next) {
    CTrafficTypeList list;
    ASSERT_TRUE(list.Load(WriteCfg("traffic_gap.cfg", "[Traffics]\n1=Empty,FF,7\n2=Mail, 0000FF,25,19\n")));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Name(0), "Mail");
    EXPECT_EQ(list.Color(0), 0xFFu) << "blanks before the colour";
    EXPECT_EQ(list.Number(0), 25u);
    EXPECT_EQ(list.Range(0).type, 0u);
}

TEST(TrafficTypeList, thirty_types_and_three_hundred_ranges_at_most) {
    std::string text = "[Traffics]\n";
    for (int i = 0; i < 31; ++i) {
        text += std::to_string(i) + "=T" + std::to_string(i) + ",10,1";
        for (int r = 0; r < 10; ++r) text += (r == 0 ? "," : " ") + std::to_string(r);
        text += "\n";
    }
    CTrafficTypeList list;
    ASSERT_TRUE(list.Load(WriteCfg("traffic_many.cfg", text)));
    EXPECT_EQ(list.Count(), 30) << "a 31st line is ignored";
    EXPECT_EQ(list.Name(29), "T29");
    EXPECT_EQ(list.RangeCount(), 300);
    EXPECT_EQ(list.Range(299).type, 29u);
    EXPECT_FALSE(list.ParseLine("31=T31,10,1,5"));
    EXPECT_FALSE(list.ParseRanges("1 2 3", 29)) << "ranges past the 300th are dropped";
    EXPECT_EQ(list.RangeCount(), 300);
}

TEST(TrafficTypeList, malformed_lines) {
    struct Case {
        const char* line;
        bool added;
        const char* name;
        std::uint32_t color;
        std::uint32_t number;
        int ranges;
    };
    const Case cases[] = {
        {"no equals sign", false, "", 0, 0, 0},
        {"1=OnlyName", false, "", 0, 0, 0},
        {"1=Name,FF", false, "", 0, 0, 0},
        {"1=Name,,,5", true, "Name", 0, 0, 1},
        {"1=Name,zz,x,5", true, "Name", 0, 0, 1},
        {"1=Name,FF,2,  ", false, "", 0, 0, 0},
        {"1=Name,FF,2,xyz 7", true, "Name", 0xFF, 2, 1},
        {"1=Name,FF,2,5:", true, "Name", 0xFF, 2, 1},
        {"1=Name,FF,2,0x10:0xF0", true, "Name", 0xFF, 2, 1},
        {"=,1,2,3", true, "", 1, 2, 1},
        {"1=A=B,FF,2,3", true, "A=B", 0xFF, 2, 1},
    };
    for (const Case& c : cases) {
        CTrafficTypeList list;
        list.Load(static_cast<const std::string*>(nullptr));
        const int before = list.Count();
        const int ranges_before = list.RangeCount();
        EXPECT_EQ(list.ParseLine(c.line), c.added) << c.line;
        EXPECT_EQ(list.Count(), before + (c.added ? 1 : 0)) << c.line;
        if (c.added) {
            EXPECT_EQ(list.Name(before), c.name) << c.line;
            EXPECT_EQ(list.Color(before), c.color) << c.line;
            EXPECT_EQ(list.Number(before), c.number) << c.line;
            EXPECT_EQ(list.RangeCount() - ranges_before, c.ranges) << c.line;
        }
    }
    // A range's mask given in the "0x" form reads as scanf reads it.
    CTrafficTypeList list;
    ASSERT_TRUE(list.ParseLine("1=Name,FF,2,0x10:0xF0"));
    EXPECT_EQ(list.Range(list.RangeCount() - 1).value, 0x10u);
    EXPECT_EQ(list.Range(list.RangeCount() - 1).mask, 0xF0u);
}

}  // namespace
