// Reading the requests that carry report parameters: the text up to its NUL, its 18 fields from
// the defaults, the node ids after them and in further frames, and the schedule header in front.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/services/report_request.h"
#include "include/console/console_request.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char kFields[] = "32817 -3600:0:60 4 d0000 1 0 0 2:3:5 -1 0 0 10 0";

Bytes Data(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Text(const std::string& fields, int node_count, const std::string& ids) {
    return fields + " " + std::to_string(node_count) + ids + std::string(1, '\0');
}

// Supplies the data of further frames in order; error 16 (the peer closed) when none are left.
class Frames {
public:
    explicit Frames(std::vector<std::string> frames) : frames_(frames.begin(), frames.end()) {}
    NextFrameData Next() {
        return [this](std::span<const std::uint8_t>* data) {
            ++reads_;
            if (frames_.empty()) return int{console::kConnectionLost};
            current_ = Data(frames_.front());
            frames_.pop_front();
            *data = current_;
            return 0;
        };
    }
    int reads() const { return reads_; }

private:
    std::deque<std::string> frames_;
    Bytes current_;
    int reads_ = 0;
};

TEST(ReportRequest, FieldsAreReadOverTheDefaults) {
    Frames none({});
    console::ReportParams params;
    ASSERT_EQ(ReadReportRequest(Data(Text(kFields, 0, "")), none.Next(), &params), 0);
    console::ReportParams expected;
    expected.CmdID = 32817;
    expected.Since = -3600;
    expected.Refresh = 60;
    expected.Flags = 4;
    expected.Options = 0xD0000;
    expected.TrafficKind = 1;
    expected.BreakBy = 2;
    expected.SortOrder = 3;
    expected.ColorBy = 5;
    expected.Reserved = -1;
    expected.Cost = 10;
    EXPECT_EQ(params, expected);
    EXPECT_EQ(none.reads(), 0);
}

TEST(ReportRequest, FirstFrameCases) {
    struct Case {
        const char* what;
        std::string data;
        int result;
        std::vector<std::uint32_t> ids;
    };
    const std::string fields17 = "32817 -3600:0:60 4 d0000 1 0 0 2:3:5 -1 0 0 10";
    const Case cases[] = {
        {"ids after blanks", Text(kFields, 3, " 5  6\t7"), 0, {5, 6, 7}},
        {"bytes behind the NUL are not read", Text(kFields, 1, " 9") + "junk", 0, {9}},
        {"blanks behind the last id", Text(kFields, 1, " 9  "), 0, {9}},
        {"17 fields", fields17 + std::string(1, '\0'), console::kRequestMalformed, {}},
        {"no NUL", Text(kFields, 0, "").substr(0, sizeof kFields + 1), console::kRequestMalformed, {}},
        {"an id more than announced", Text(kFields, 1, " 5 6"), console::kRequestMalformed, {}},
        {"text behind the fields", Text(kFields, 0, " x"), console::kRequestMalformed, {}},
        {"no id where one is due", Text(kFields, 2, " 5 x"), console::kRequestMalformed, {}},
    };
    for (const Case& c : cases) {
        Frames none({});
        console::ReportParams params;
        EXPECT_EQ(ReadReportRequest(Data(c.data), none.Next(), &params), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(params.NodeIds, c.ids) << c.what;
        }
        EXPECT_EQ(none.reads(), 0) << c.what;
    }
}

TEST(ReportRequest, IdsContinueInFurtherFramesUntilAllAreRead) {
    Frames more({" 3 4", std::string(" \0", 2), std::string(" 5\0", 3)});
    console::ReportParams params;
    ASSERT_EQ(ReadReportRequest(Data(Text(kFields, 5, " 1 2")), more.Next(), &params), 0);
    EXPECT_EQ(params.NodeIds, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(params.NodeCount, 5u);
    EXPECT_EQ(more.reads(), 3);
}

TEST(ReportRequest, AFurtherFrameEndsTheRequestWithItsErrorOrItsText) {
    {
        Frames closed({" 2"});
        console::ReportParams params;
        EXPECT_EQ(ReadReportRequest(Data(Text(kFields, 3, " 1")), closed.Next(), &params),
                  console::kConnectionLost);
    }
    {
        Frames text_left({std::string(" 2 3\0", 5)});
        console::ReportParams params;
        EXPECT_EQ(ReadReportRequest(Data(Text(kFields, 2, " 1")), text_left.Next(), &params),
                  console::kRequestMalformed);
    }
    {
        // As many ids as there are group ids may come, and the reading waits for them.
        Frames closed({" 2"});
        console::ReportParams params;
        EXPECT_EQ(ReadReportRequest(Data(Text(kFields, 65536, " 1")), closed.Next(), &params),
                  console::kConnectionLost);
    }
}

TEST(ReportRequest, MoreIdsThanThereCanBeNodesAreRefusedBeforeAnyFrame) {
    for (const int announced : {65537, -1}) {  // -1: four billion
        Frames waiting({" 2"});
        console::ReportParams params;
        std::uint32_t refused_count = 0;
        EXPECT_EQ(ReadReportRequest(Data(Text(kFields, announced, " 1")), waiting.Next(), &params,
                                    &refused_count),
                  console::kRequestMalformed)
            << announced;
        EXPECT_EQ(refused_count, static_cast<std::uint32_t>(announced));
        EXPECT_EQ(waiting.reads(), 0) << "no frame awaited";
    }
}

TEST(ScheduleRequest, HeaderThenParametersThenIds) {
    console::ScheduleEntry sent;
    sent.Id = 7;
    sent.Type = 32817;
    sent.Enable = 1;
    sent.Title = "Weekly";
    sent.Freq = 2;
    sent.Date = 3;
    sent.When = 1020;
    sent.Send = 1;
    sent.szSend = "admin@example.org";
    const console::ScheduleHeaderBytes header = console::EncodeScheduleHeader(sent);
    Bytes data(header.begin(), header.end());
    const std::string text = Text(kFields, 3, " 11 12");
    data.insert(data.end(), text.begin(), text.end());

    Frames more({std::string(" 13\0", 4)});
    console::ScheduleEntry entry;
    ASSERT_EQ(ReadScheduleRequest(data, more.Next(), &entry), 0);
    EXPECT_EQ(entry.Id, 7u);
    EXPECT_EQ(entry.Title, "Weekly");
    EXPECT_EQ(entry.szSend, "admin@example.org");
    EXPECT_EQ(entry.When, 1020u);
    EXPECT_EQ(entry.Params.CmdID, 32817u);
    EXPECT_EQ(entry.Params.NodeIds, (std::vector<std::uint32_t>{11, 12, 13}));
}

TEST(ScheduleRequest, TooShortOrWithoutNulIsMalformed) {
    Frames none({});
    console::ScheduleEntry entry;
    EXPECT_EQ(ReadScheduleRequest(Bytes(123, 0), none.Next(), &entry), console::kRequestMalformed);
    Bytes header_only(124, 0);
    EXPECT_EQ(ReadScheduleRequest(header_only, none.Next(), &entry), console::kRequestMalformed);
    Bytes no_nul(124, 0);
    const std::string fields = std::string(kFields) + " 0";
    no_nul.insert(no_nul.end(), fields.begin(), fields.end());
    EXPECT_EQ(ReadScheduleRequest(no_nul, none.Next(), &entry), console::kRequestMalformed);
}

}  // namespace
}  // namespace engine
