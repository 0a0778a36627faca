// The corrections of the performance, e-mail and bandwidth reports' parameters.

#include "include/console/report_normalizers.h"

#include <gtest/gtest.h>

namespace {

struct Fields {
    std::uint32_t Flags, Options, BreakBy, ColorBy, BaseCode, SortOrder;
};

console::ReportParams Params(const Fields& f) {
    console::ReportParams p;
    p.Flags = f.Flags;
    p.Options = f.Options;
    p.BreakBy = f.BreakBy;
    p.ColorBy = f.ColorBy;
    p.BaseCode = f.BaseCode;
    p.SortOrder = f.SortOrder;
    return p;
}

void ExpectFields(const console::ReportParams& p, const Fields& f) {
    EXPECT_EQ(p.Flags, f.Flags);
    EXPECT_EQ(p.Options, f.Options);
    EXPECT_EQ(p.BreakBy, f.BreakBy);
    EXPECT_EQ(p.ColorBy, f.ColorBy);
    EXPECT_EQ(p.BaseCode, f.BaseCode);
    EXPECT_EQ(p.SortOrder, f.SortOrder);
}

struct Case {
    const char* name;
    void (*normalize)(console::ReportParams*);
    Fields in;
    Fields out;
};

TEST(ReportNormalizers, each_report_kind_gets_its_corrections) {
    using console::NormalizeBandwidth;
    using console::NormalizeMail;
    using console::NormalizePerformance;
    const Case cases[] = {
        {"performance, other break-by untouched", NormalizePerformance,
         {0x4, 0x200000, 11, 1, 6, 3}, {0x4, 0x200000, 11, 1, 6, 3}},
        {"performance, base 7, sort 3", NormalizePerformance,
         {0x6, 0x280000, 12, 1, 7, 3}, {0x20000042, 0xF0000, 12, 1, 7, 3}},
        {"performance, base 5 drops main destination", NormalizePerformance,
         {0x0, 0x280000, 12, 1, 5, 90}, {0x20000040, 0x70000, 12, 1, 5, 90}},
        {"performance, base 6 keeps 0x40 only", NormalizePerformance,
         {0x0, 0x0, 12, 1, 6, 21}, {0x44, 0xF0000, 12, 1, 6, 21}},
        {"performance, sort 7 leaves bit 2", NormalizePerformance,
         {0x4, 0x0, 12, 1, 0, 7}, {0x20000044, 0x70000, 12, 1, 0, 7}},
        {"mail, other break-by untouched", NormalizeMail,
         {0x6, 0x0, 12, 5, 0, 4}, {0x6, 0x0, 12, 5, 0, 4}},
        {"mail, sort 2", NormalizeMail, {0x6, 0x0, 11, 5, 3, 2}, {0x0, 0x0, 11, 1, 3, 2}},
        {"mail, sort 6", NormalizeMail, {0x2, 0x0, 11, 5, 3, 6}, {0x4, 0x0, 11, 1, 3, 6}},
        {"mail, sort 7", NormalizeMail, {0x6, 0x0, 11, 5, 3, 7}, {0x4, 0x0, 11, 1, 3, 7}},
        {"bandwidth", NormalizeBandwidth, {0x7, 0x50000, 2, 5, 4, 3}, {0x11, 0x50000, 13, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console::ReportParams p = Params(c.in);
        c.normalize(&p);
        ExpectFields(p, c.out);
    }
}

}  // namespace
