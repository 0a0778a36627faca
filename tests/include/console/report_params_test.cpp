// The report request record's text form: what every writer formats and every reader parses.

#include "include/console/report_params.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace console {
namespace {

ReportParams WithIds(ReportParams p, std::vector<std::uint32_t> ids) {
    p.NodeCount = static_cast<std::uint32_t>(ids.size());
    p.NodeIds = std::move(ids);
    return p;
}

std::string FullText(const ReportParams& p) {
    std::string text = FormatReportParams(p);
    for (std::uint32_t id : p.NodeIds) text += FormatNodeId(id);
    return text;
}

// The record read back from a full text: the 18 fields, then NodeCount ids.
std::optional<ReportParams> ParseFullText(const std::string& text) {
    ReportParams p;
    const ReportParamsScan scan = ParseReportParams(text, &p);
    if (scan.fields != kReportParamsFields) return std::nullopt;
    std::size_t pos = scan.end;
    for (std::uint32_t i = 0; i < p.NodeCount; ++i) {
        std::uint32_t id = 0;
        if (!ParseNodeId(text, &pos, &id)) return std::nullopt;
        p.NodeIds.push_back(id);
    }
    if (!OnlyBlanksFrom(text, pos)) return std::nullopt;
    return p;
}

struct TextCase {
    const char* what;
    ReportParams params;
    const char* text;
};

std::vector<TextCase> TextCases() {
    std::vector<TextCase> cases;
    cases.push_back({"defaults", ReportParams{}, "0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0"});

    ReportParams last_hour;
    last_hour.CmdID = 32817;
    last_hour.Since = -3600;
    last_hour.Refresh = 60;
    last_hour.Flags = 0x40000004;
    last_hour.Options = 0xD0000;
    last_hour.TrafficKind = 3;
    last_hour.TrafficValue = 7;
    last_hour.BreakBy = 2;
    last_hour.SortOrder = 3;
    last_hour.ColorBy = 1;
    last_hour.Cost = 12.5;
    last_hour.MaxRow = 100;
    cases.push_back({"negative Since, hexadecimal Flags and Options, Cost 12.5, 3 ids",
                     WithIds(last_hour, {0x00050003, 0x80000007, 0x7FFF0001}),
                     "32817 -3600:0:60 40000004 d0000 3 7 0 2:3:1 -1 0 0 12.5 100 3 327683 2147483655 "
                     "2147418113"});

    ReportParams baseline;
    baseline.Since = -604800;
    baseline.Until = -86400;
    baseline.Flags = 0xFFFFFFFF;
    baseline.Options = 0x200000;
    baseline.NodeID = 0x80000001;
    baseline.BreakBy = 12;
    baseline.ColorBy = 14;
    baseline.Reserved = 3;
    baseline.BaseCode = 3;
    baseline.BaseDate = 1700000000;
    baseline.Cost = 0.125;
    cases.push_back({"negative Until, all Flags bits, a series key, Cost 0.125, no ids", baseline,
                     "0 -604800:-86400:0 ffffffff 200000 1 0 2147483649 12:0:14 3 3 1700000000 "
                     "0.125 0 0"});

    ReportParams extremes;
    extremes.CmdID = 4294967295u;
    extremes.Since = -2147483647 - 1;
    extremes.Until = 2147483647;
    extremes.Cost = 1234567.0;  // %lg keeps six significant digits
    cases.push_back({"extremes of the 32-bit fields", extremes,
                     "4294967295 -2147483648:2147483647:0 0 0 1 0 0 0:0:0 -1 0 0 1.23457e+06 0 0"});
    return cases;
}

TEST(ReportParamsText, records_format_byte_exact_and_parse_back) {
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FullText(c.params), c.text);
        const std::optional<ReportParams> back = ParseFullText(c.text);
        ASSERT_TRUE(back.has_value());
        ReportParams expected = c.params;
        if (expected.Cost == 1234567.0) expected.Cost = 1.23457e+06;
        EXPECT_EQ(*back, expected);
    }
}

TEST(ReportParamsText, the_parser_counts_the_fields_it_read_and_stops_at_the_first_mismatch) {
    struct Case {
        const char* text;
        int fields;
        std::size_t end;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"x", 0, 0},
        {"0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0", 17, 35},         // NodeCount missing
        {"0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0", 18, 37},
        {"0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0 5 6", 18, 37},   // ids begin at the blank
        {"1 -3600 0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0", 2, 7},     // a colon must follow Since
        {"1 -3600 :0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0", 2, 7},    // at once, no blank before it
        {"1 2:3:4 g 0 1 0 0 0:0:0 -1 0 0 10 0 0", 4, 8},         // not a hexadecimal digit
        {"1 2:3:4 0 0 1 0 0 0:0:0 -1 0 0 ten 0 0", 15, 31},      // Cost is no number
    };
    for (const Case& c : cases) {
        ReportParams p;
        const ReportParamsScan scan = ParseReportParams(c.text, &p);
        EXPECT_EQ(scan.fields, c.fields) << '"' << c.text << '"';
        EXPECT_EQ(scan.end, c.end) << '"' << c.text << '"';
    }
}

TEST(ReportParamsText, fields_not_read_keep_the_values_the_record_had) {
    ReportParams p;
    p.Cost = 3.5;
    p.Reserved = 2;
    p.BothProtocols = 1;
    const ReportParamsScan scan = ParseReportParams("7 -60:0:0 1f 0 4 9", &p);
    EXPECT_EQ(scan.fields, 8);
    EXPECT_EQ(p.CmdID, 7u);
    EXPECT_EQ(p.Since, -60);
    EXPECT_EQ(p.Flags, 0x1Fu);
    EXPECT_EQ(p.TrafficKind, 4u);
    EXPECT_EQ(p.TrafficValue, 9u);
    EXPECT_EQ(p.Cost, 3.5);
    EXPECT_EQ(p.Reserved, 2);
    EXPECT_EQ(p.BothProtocols, 1u);  // console-side: no text carries it
}

TEST(ReportParamsText, numbers_read_as_scanf_reads_them) {
    // Other writers' spellings: blanks of any kind and length, signs, 0x, a negative %u.
    ReportParams p;
    const ReportParamsScan scan = ParseReportParams(
        "  +5\t-1:+2:-1  0x1F 0XaB 1 0 0 0:0:0 -1 0 0 +1e1 0 2 \t 4294967295 -1", &p);
    ASSERT_EQ(scan.fields, kReportParamsFields);
    EXPECT_EQ(p.CmdID, 5u);
    EXPECT_EQ(p.Since, -1);
    EXPECT_EQ(p.Until, 2);
    EXPECT_EQ(p.Refresh, 4294967295u);
    EXPECT_EQ(p.Flags, 0x1Fu);
    EXPECT_EQ(p.Options, 0xABu);
    EXPECT_EQ(p.Cost, 10.0);

    // The ids as they follow the fields, each read as " %u".
    const std::string ids = " \t 4294967295 -1 x";
    std::size_t pos = 0;
    std::uint32_t id = 0;
    ASSERT_TRUE(ParseNodeId(ids, &pos, &id));
    EXPECT_EQ(id, 4294967295u);
    ASSERT_TRUE(ParseNodeId(ids, &pos, &id));
    EXPECT_EQ(id, 4294967295u);
    const std::size_t before = pos;
    EXPECT_FALSE(ParseNodeId(ids, &pos, &id));
    EXPECT_EQ(pos, before);
    EXPECT_FALSE(OnlyBlanksFrom(ids, pos));
}

TEST(ReportParamsText, numbers_beyond_32_bits_are_kept_as_strtoul_and_strtol_keep_them) {
    ReportParams p;
    const ReportParamsScan scan = ParseReportParams(
        "4294967296 -9999999999:9999999999:99999999999999999999 0 0 1 0 0 0:0:0 -1 0 0 1e999 0 0",
        &p);
    ASSERT_EQ(scan.fields, kReportParamsFields);
    EXPECT_EQ(p.CmdID, 0u);                 // low 32 bits of 2^32
    EXPECT_EQ(p.Since, static_cast<std::int32_t>(0xABF41C01u));  // low 32 bits of -9999999999
    EXPECT_EQ(p.Until, 0x540BE3FF);         // low 32 bits of 9999999999
    EXPECT_EQ(p.Refresh, 0xFFFFFFFFu);      // saturated at 64 bits, then cut
    EXPECT_TRUE(std::isinf(p.Cost));
}

// A locale whose decimal point is a comma, when the machine has one.
std::optional<std::string> CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            return std::string(name);
        }
    }
    std::setlocale(LC_ALL, "C");
    return std::nullopt;
}

TEST(ReportParamsText, a_comma_locale_changes_neither_the_text_nor_its_reading) {
    const std::optional<std::string> locale = CommaLocale();
    if (!locale) GTEST_SKIP() << "no locale with a decimal comma is installed";
    char check[16];
    std::snprintf(check, sizeof check, "%g", 12.5);
    ASSERT_STREQ(check, "12,5") << "the locale " << *locale << " is not in force";
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FullText(c.params), c.text);
        const std::optional<ReportParams> back = ParseFullText(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->Cost, c.params.Cost == 1234567.0 ? 1.23457e+06 : c.params.Cost);
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace console
