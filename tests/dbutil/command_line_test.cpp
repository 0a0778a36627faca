// The utility's command line: word lists and what they ask for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbutil/command_line.h"

namespace dbutil {
namespace {

struct Parsed {
    int command;
    bool silent;
    std::string first;
    std::string second;
    uint32_t version;
    int32_t number;
};

Parsed Parse(const std::vector<std::string>& words) {
    DBUtilCommandLine line;
    line.Parse(words);
    return {line.command(), line.silent(),   line.first_path(),
            line.second_path(), line.version(), line.merge_number()};
}

constexpr int kNone = DBUtilCommandLine::kNone;
constexpr int kConvert = DBUtilCommandLine::kConvert;
constexpr int kMerge = DBUtilCommandLine::kMerge;
constexpr int kInvalid = DBUtilCommandLine::kInvalid;
constexpr int32_t kNoNumber = DBUtilCommandLine::kNoMergeNumber;

TEST(DBUtilCommandLine, WordListsReadAsTheyAsk) {
    struct Case {
        std::vector<std::string> words;
        Parsed expected;
    } cases[] = {
        {{}, {kNone, false, "", "", 0, kNoNumber}},
        {{"/convert"}, {kConvert, false, "", "", 0, kNoNumber}},
        {{"/convert", "/v", "3"}, {kConvert, false, "", "", 3, kNoNumber}},
        {{"/v", "3", "/convert"}, {kConvert, false, "", "", 3, kNoNumber}},
        {{"-CONVERT"}, {kConvert, false, "", "", 0, kNoNumber}},
        {{"/Convert", "-V", "7"}, {kConvert, false, "", "", 7, kNoNumber}},
        {{"/convert", "/v", "0x40005"}, {kConvert, false, "", "", 0x40005, kNoNumber}},
        {{"/convert", "/v", "0X40003"}, {kConvert, false, "", "", 0x40003, kNoNumber}},
        {{"/convert", "/v", "010"}, {kConvert, false, "", "", 8, kNoNumber}},
        {{"/convert", "/v", "65539"}, {kConvert, false, "", "", 65539, kNoNumber}},
        {{"/convert", "/v", "3x"}, {kConvert, false, "", "", 3, kNoNumber}},
        {{"/convert", "/v", "4294967296"}, {kConvert, false, "", "", 0xFFFFFFFFu, kNoNumber}},
        {{"/convert", "/var/lib/db"}, {kConvert, false, "/var/lib/db", "", 0, kNoNumber}},
        {{"/convert", "/tmp/x/VTLDBASE.VR", "/v", "2"},
         {kConvert, false, "/tmp/x/VTLDBASE.VR", "", 2, kNoNumber}},
        {{"/convert", "-x"}, {kConvert, false, "-x", "", 0, kNoNumber}},
        {{"/convert", "a", "b"}, {kInvalid, false, "a", "", 0, kNoNumber}},
        {{"/v", "/convert"}, {kInvalid, false, "", "", 0, kNoNumber}},
        {{"/convert", "/v", "3", "/v", "4"}, {kInvalid, false, "", "", 3, kNoNumber}},
        // A /v whose value read as 0 counts as none given.
        {{"/convert", "/v", "0", "/v", "4"}, {kConvert, false, "", "", 4, kNoNumber}},
        {{"/merge", "/srv/dst", "/srv/src"},
         {kMerge, false, "/srv/dst", "/srv/src", 0, kNoNumber}},
        {{"/merge", "d", "s", "7"}, {kMerge, false, "d", "s", 0, 7}},
        {{"/merge", "d", "s", "-12abc"}, {kMerge, false, "d", "s", 0, -12}},
        {{"/merge", "d", "s", "0x10"}, {kMerge, false, "d", "s", 0, 0}},
        {{"/merge", "d", "s", "99999999999"}, {kMerge, false, "d", "s", 0, kNoNumber}},
        {{"/merge", "d", "s", "7", "9"}, {kInvalid, false, "d", "s", 0, 7}},
        {{"/merge", "/v", "s"}, {kMerge, false, "v", "s", 0, kNoNumber}},
        {{"/silent", "/merge", "d", "s"}, {kMerge, true, "d", "s", 0, kNoNumber}},
        {{"/merge", "d", "/SILENT", "s"}, {kMerge, true, "d", "s", 0, kNoNumber}},
        {{"/merge", "d", "s", "-silent"}, {kMerge, true, "d", "s", 0, kNoNumber}},
        {{"/convert", "/v", "/silent", "5"}, {kConvert, true, "", "", 5, kNoNumber}},
        {{"/convert", "a", "b", "/silent"}, {kInvalid, true, "a", "", 0, kNoNumber}},
        {{"/silent"}, {kNone, true, "", "", 0, kNoNumber}},
        {{"/merge", "/convert"}, {kMerge, false, "convert", "", 0, kNoNumber}},
        {{"convert"}, {kInvalid, false, "", "", 0, kNoNumber}},
        {{"/help"}, {kInvalid, false, "", "", 0, kNoNumber}},
        {{"/convert", "/merge"}, {kConvert, false, "merge", "", 0, kNoNumber}},
        {{"/merge", "d", "s", "/convert", "/v", "3"}, {kInvalid, false, "d", "s", 0, 0}},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(p.command, c.expected.command);
        EXPECT_EQ(p.silent, c.expected.silent);
        EXPECT_EQ(p.first, c.expected.first);
        EXPECT_EQ(p.second, c.expected.second);
        EXPECT_EQ(p.version, c.expected.version);
        EXPECT_EQ(p.number, c.expected.number);
    }
}

}  // namespace
}  // namespace dbutil
