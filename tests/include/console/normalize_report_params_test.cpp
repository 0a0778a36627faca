// The corrections applied to every report's parameters before it runs.

#include "include/console/report_normalizers.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizeReportParams, styles_outside_their_range_get_the_report_kinds_default) {
    struct Case {
        std::uint32_t break_by, base_code, color_by, flags;
        std::uint32_t want_base_code, want_color_by, want_flags;
    };
    const Case cases[] = {
        {12, 4, 1, 0x10, 5, 1, 0x10}, {12, 5, 1, 0, 5, 1, 0}, {12, 7, 1, 0, 7, 1, 0},
        {12, 8, 1, 0, 5, 1, 0},       {10, 0, 12, 0, 0, 12, 0}, {10, 0, 13, 0, 0, 13, 0},
        {10, 0, 1, 0, 0, 12, 0},      {11, 1, 1, 0, 2, 1, 0},  {11, 4, 1, 0, 4, 1, 0},
        {11, 5, 1, 0, 2, 1, 0},       {8, 9, 9, 0x11, 9, 9, 0x1}, {1, 9, 9, 0x11, 9, 9, 0x11},
        {7, 9, 9, 0x10, 9, 9, 0x10},
    };
    for (const Case& c : cases) {
        console::ReportParams p;
        p.BreakBy = c.break_by;
        p.BaseCode = c.base_code;
        p.ColorBy = c.color_by;
        p.Flags = c.flags;
        console::NormalizeReportParams(&p);
        EXPECT_EQ(p.BaseCode, c.want_base_code) << c.break_by << ' ' << c.base_code;
        EXPECT_EQ(p.ColorBy, c.want_color_by) << c.break_by << ' ' << c.color_by;
        EXPECT_EQ(p.Flags, c.want_flags) << c.break_by << ' ' << c.flags;
    }
}

}  // namespace
