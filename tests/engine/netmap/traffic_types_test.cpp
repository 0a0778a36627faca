#include "engine/netmap/traffic_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/machine_root.h"

namespace {

using engine::TrafficTypeTable;

constexpr uint32_t kTcp = 4;
constexpr uint32_t kUdp = 5;

TrafficTypeTable Table(std::initializer_list<const char*> lines) {
    TrafficTypeTable table;
    for (const char* line : lines) table.ParseLine(line);
    return table;
}

TEST(TrafficTypeTable, default_line_is_one_catch_all_type_that_classifies_everything_as_0) {
    const TrafficTypeTable table = Table({TrafficTypeTable::kDefaultLine.data()});
    ASSERT_EQ(table.types().size(), 1u);
    EXPECT_EQ(table.types()[0].name, "All");
    EXPECT_EQ(table.types()[0].color, 0xC0C0C0u);
    EXPECT_EQ(table.types()[0].number, 0);
    ASSERT_EQ(table.patterns().size(), 1u);
    EXPECT_EQ(table.patterns()[0].value, 0u);
    EXPECT_EQ(table.patterns()[0].mask, 0u);
    for (const uint32_t key_class : {1u, kTcp, kUdp, 0xFFFFu})
        EXPECT_EQ(table.Classify(key_class, 80), 0u);
}

TEST(TrafficTypeTable, classify_tests_every_pattern_but_the_first_in_table_order) {
    const TrafficTypeTable table =
        Table({"0=Other,808080,0,00000000:00000000", "1=Web and mail,FF0000,-7,00040050 00040000:FFFF0000",
               "2=Name,00FF00,12,00050035"});
    ASSERT_EQ(table.types().size(), 3u);
    EXPECT_EQ(table.types()[1].name, "Web and mail");
    EXPECT_EQ(table.types()[1].color, 0xFF0000u);
    EXPECT_EQ(table.types()[1].number, -7);
    EXPECT_EQ(table.patterns()[1].mask, 0xFFFFFFFFu);  // a value alone
    struct Case {
        uint32_t key_class, subtype;
        size_t type;
    } cases[] = {
        {kTcp, 80, 1}, {kTcp, 25, 1},          // port 80 by its own pattern, 25 by the class
        {kUdp, 53, 2}, {kUdp, 54, 0},          // 54 matches no pattern
        {kTcp, 0x10050, 1},                    // the subtype is cut to 16 bits
        {kUdp, 0x10035, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        EXPECT_EQ(table.Classify(c.key_class, c.subtype), c.type);
    }
    // The first pattern is never tested: a catch-all there does not match, nor would anything
    // else there.
    const TrafficTypeTable first_only = Table({"0=Web,FF0000,0,00040050", "1=Rest,0,0,00000000:00000000"});
    EXPECT_EQ(first_only.Classify(kTcp, 80), 1u);
}

TEST(TrafficTypeTable, lines_with_a_missing_part_or_no_readable_pattern_are_dropped) {
    const TrafficTypeTable table = Table({
        "no equals sign, 0, 0, 00040050",
        "1=Web,FF0000,0",              // no pattern text
        "2=Web,FF0000",                // no number
        "3=Web,FF0000,0,zz yy",        // no pattern reads
        "4=Kept,1,2,  zz 00040050 ww:1 00050000:FFFF0000",
    });
    ASSERT_EQ(table.types().size(), 1u);
    EXPECT_EQ(table.types()[0].name, "Kept");
    // "ww:1" reads no value; the two readable patterns are kept with the type's index 0.
    ASSERT_EQ(table.patterns().size(), 2u);
    EXPECT_EQ(table.patterns()[0].value, 0x00040050u);
    EXPECT_EQ(table.patterns()[1].mask, 0xFFFF0000u);
    EXPECT_EQ(table.patterns()[1].type, 0u);
}

TEST(TrafficTypeTable, holds_at_most_30_types_300_patterns_and_45_character_names) {
    auto line = [](int i, int patterns, const std::string& name) {
        std::string text = std::to_string(i) + "=" + name + ",0," + std::to_string(i) + ",";
        for (int p = 0; p < patterns; ++p) text += " 0005" + std::to_string(1000 + p);
        return text;
    };
    TrafficTypeTable types;
    for (int i = 0; i < 40; ++i) types.ParseLine(line(i, 1, "T" + std::to_string(i)));
    EXPECT_EQ(types.types().size(), 30u);
    EXPECT_EQ(types.types().back().name, "T29");
    EXPECT_EQ(types.patterns().size(), 30u);

    TrafficTypeTable patterns;
    EXPECT_TRUE(patterns.ParseLine(line(0, 25, std::string(60, 'n'))));
    EXPECT_EQ(patterns.types()[0].name, std::string(45, 'n'));
    for (int i = 1; i < 20; ++i) patterns.ParseLine(line(i, 20, "T"));
    // 25 + 13 x 20 = 285: the 15th type takes the last 15, and the types after it, without a
    // pattern, are dropped.
    EXPECT_EQ(patterns.patterns().size(), 300u);
    EXPECT_EQ(patterns.patterns().back().type, 14u);
    EXPECT_EQ(patterns.types().size(), 15u);
}

class LoadTrafficTypesTest : public test_support::MachineRootTest {
protected:
    void TearDown() override {
        engine::LoadTrafficTypes("");
        MachineRootTest::TearDown();
    }
};

TEST_F(LoadTrafficTypesTest, reads_the_section_and_falls_back_to_the_default_line) {
    EXPECT_EQ(engine::LoadTrafficTypes(""), 1);
    EXPECT_EQ(engine::TheTrafficTypes().types().size(), 1u);

    const std::string file = machine_root_.WriteSettings(
        "[Traffics]\n0=Other,808080,0,00000000:00000000\nbad=line\n1=Web,FF0000,1,00040050\n");
    EXPECT_EQ(engine::LoadTrafficTypes(file), 2);
    ASSERT_EQ(engine::TheTrafficTypes().types().size(), 2u);
    EXPECT_EQ(engine::TheTrafficTypes().types()[1].name, "Web");

    machine_root_.WriteSettings("[Traffics]\nbad=line\n");
    EXPECT_EQ(engine::LoadTrafficTypes(file), 0);
    ASSERT_EQ(engine::TheTrafficTypes().types().size(), 1u);
    EXPECT_EQ(engine::TheTrafficTypes().types()[0].name, "All");
}

}  // namespace
