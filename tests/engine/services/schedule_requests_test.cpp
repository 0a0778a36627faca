// The schedule requests over loopback, against the scheduled reports of the settings file: a new
// schedule of 600 node ids sent as the console sends it and read back over several frames, the
// count in big-endian order, and deletion.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/schedule_settings.h"
#include "engine/services/schedule_table_seam.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kQueryReport = 1;
constexpr std::uint16_t kGetScheduleCount = 8;
constexpr std::uint16_t kGetNextSchedule = 9;
constexpr std::uint16_t kSaveSchedule = 10;
constexpr std::uint16_t kDeleteSchedule = 11;

constexpr std::size_t kHeaderSize = 124;

// The 17 fields before NodeCount, as the console writes a Top Talker schedule.
constexpr char kFields[] = "32817 -86400:0:0 4 d0000 1 0 0 2:3:5 -1 0 978307200 10 0";

struct Header {
    std::uint32_t id = 0;
    std::int32_t type = 32817;
    std::uint32_t enable = 1;
    std::string title = "Top talkers";
    std::uint32_t freq = 2;
    std::int32_t date = 5;
    std::uint32_t when = 1020;
    std::uint32_t send = 2;
    std::string send_to = "c:\\TopTalk.txt";
};

void PutLe(Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 124-byte header as its table lays it out, little-endian.
Bytes HeaderBytes(const Header& h) {
    Bytes b(kHeaderSize, 0);
    PutLe(b, 0, h.id);
    PutLe(b, 4, static_cast<std::uint32_t>(h.type));
    PutLe(b, 8, h.enable);
    std::copy(h.title.begin(), h.title.end(), b.begin() + 12);
    PutLe(b, 44, h.freq);
    PutLe(b, 48, static_cast<std::uint32_t>(h.date));
    PutLe(b, 52, h.when);
    PutLe(b, 56, h.send);
    std::copy(h.send_to.begin(), h.send_to.end(), b.begin() + 60);
    return b;
}

std::vector<std::uint32_t> NodeIds(std::size_t count) {
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(0x80000000u + static_cast<std::uint32_t>(i) * 7919);
    return ids;
}

std::string Params(std::size_t node_count) { return std::string(kFields) + " " + std::to_string(node_count); }

// " %u" ids from *next while the text stays within `limit` characters.
std::string IdsWithin(const std::vector<std::uint32_t>& ids, std::size_t* next, std::string text, std::size_t limit) {
    for (; *next < ids.size(); ++*next) {
        const std::string id = " " + std::to_string(ids[*next]);
        if (text.size() + id.size() > limit) break;
        text += id;
    }
    return text;
}

// A schedule's frames as the console sends them: the code, the header and the parameter text
// with the ids that fit in the 2048-byte frame, then frames of code 1 with further ids.
Bytes ConsoleScheduleFrames(std::uint16_t code, const Header& header, const std::vector<std::uint32_t>& ids,
                            std::uint16_t* sequence) {
    constexpr std::size_t kFrameText = 2048 - 18 - 2 - 1;  // the frame less header, code and NUL
    std::size_t next = 0;
    Bytes frames = Request((*sequence)++, code,
                           HeaderBytes(header) + Text(IdsWithin(ids, &next, Params(ids.size()), kFrameText - kHeaderSize)));
    while (next < ids.size()) frames = frames + Request((*sequence)++, kQueryReport, Text(IdsWithin(ids, &next, "", kFrameText)));
    return frames;
}

// A schedule reply as the console reads it.
struct ReadSchedule {
    std::uint32_t result = 0;
    Bytes header;
    std::string params;  // the 18 fields
    std::vector<std::uint32_t> ids;
};

// The result (big-endian), the header, then the parameter text read with its format; the node
// ids follow as decimal numbers, and when a frame's NUL comes before all are read they go on at
// the start of the next frame's data; after the last id the NUL. False when malformed.
bool ReadScheduleReply(const std::vector<Bytes>& frames, ReadSchedule* read) {
    if (frames.empty() || frames[0].size() < 4 + kHeaderSize) return false;
    const Bytes& first = frames[0];
    read->result = std::uint32_t{first[0]} << 24 | std::uint32_t{first[1]} << 16 | std::uint32_t{first[2]} << 8 | first[3];
    read->header.assign(first.begin() + 4, first.begin() + 4 + kHeaderSize);
    std::string text(first.begin() + 4 + kHeaderSize, first.end());
    if (text.empty() || text.back() != '\0') return false;
    unsigned u[12] = {};
    int d[3] = {};
    unsigned x[2] = {};
    double cost = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %lg %u %u%n", &u[0], &d[0], &d[1],
                    &u[1], &x[0], &x[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7], &d[2], &u[8], &u[9], &cost,
                    &u[10], &u[11], &used) != 18) {
        return false;
    }
    read->params = text.substr(0, static_cast<std::size_t>(used));
    const std::size_t node_count = u[11];
    std::size_t at = static_cast<std::size_t>(used);
    for (std::size_t f = 1;; ++f) {
        while (read->ids.size() < node_count && at < text.size() && text[at] == ' ') {
            char* end = nullptr;
            read->ids.push_back(static_cast<std::uint32_t>(std::strtoul(text.c_str() + at, &end, 10)));
            at = static_cast<std::size_t>(end - text.c_str());
        }
        if (at != text.size() - 1) return false;  // something other than the NUL
        if (read->ids.size() == node_count) return f == frames.size();
        if (f == frames.size()) return false;
        text.assign(frames[f].begin(), frames[f].end());
        at = 0;
    }
}

class ScheduleRequestsTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        engine::ScheduleTableSeam() = engine::ScheduleTableCalls{
            [](std::uint32_t) {}, [](std::uint32_t, bool) {}, [](std::uint32_t) {}};
    }
    void TearDown() override {
        RequestsTest::TearDown();
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
    }
};

TEST_F(ScheduleRequestsTest, ANewScheduleOf600NodesIsStoredAndReadBackOverSeveralFrames) {
    const std::vector<std::uint32_t> ids = NodeIds(600);
    std::uint16_t sequence = 1;
    const Bytes save = ConsoleScheduleFrames(kSaveSchedule, Header{}, ids, &sequence);
    const Bytes saved = ExchangeFrames(save);
    ReadSchedule stored;
    const std::vector<Bytes> saved_frames = ReplyFrames(saved, sequence);
    ASSERT_TRUE(ReadScheduleReply(saved_frames, &stored));
    Header expected_header;
    expected_header.id = 1;
    EXPECT_EQ(stored.result, 1u);
    EXPECT_EQ(stored.header, HeaderBytes(expected_header));
    EXPECT_EQ(stored.params, Params(600));
    EXPECT_EQ(stored.ids, ids);

    // The reply byte for byte: the text part of the first frame within 1897 characters, each
    // further frame within 2025 and its NUL.
    std::size_t next = 0;
    Bytes expected = Reply(0x71, U32Be(1) + HeaderBytes(expected_header) + Text(IdsWithin(ids, &next, Params(600), 1897)));
    std::uint16_t reply_sequence = 0x72;
    while (next < ids.size()) expected = expected + Reply(reply_sequence++, Text(IdsWithin(ids, &next, "", 2025)));
    expected = expected + Reply(reply_sequence, {});
    const Bytes asked = U32Le(0) + Bytes(kHeaderSize - 4, 0) + Text(Params(0));
    const Bytes reply = Exchange(kGetNextSchedule, asked, 0x70);
    EXPECT_EQ(reply, expected);
    EXPECT_GT(reply_sequence - 0x71, 3);
    ReadSchedule read;
    ASSERT_TRUE(ReadScheduleReply(ReplyFrames(reply, 0x71), &read));
    EXPECT_EQ(read.header, stored.header);
    EXPECT_EQ(read.params, stored.params);
    EXPECT_EQ(read.ids, ids);

    // After the last one: 0 and the entry as sent.
    Header last;
    last.id = 1;
    const Bytes after_last = HeaderBytes(last) + Text(Params(0));
    EXPECT_EQ(Exchange(kGetNextSchedule, after_last, 5),
              Reply(6, U32Be(0) + HeaderBytes(last) + Text(Params(0))) + Reply(7, {}));
}

TEST_F(ScheduleRequestsTest, TheCountIsBigEndianAndDeleteAnswers1) {
    EXPECT_EQ(Exchange(kGetScheduleCount), Reply(2, U32Be(0)) + Reply(3, {}));
    std::uint16_t sequence = 1;
    ExchangeFrames(ConsoleScheduleFrames(kSaveSchedule, Header{}, NodeIds(3), &sequence));
    ExchangeFrames(ConsoleScheduleFrames(kSaveSchedule, Header{}, NodeIds(0), &sequence));
    EXPECT_EQ(Exchange(kGetScheduleCount), Reply(2, Bytes{0, 0, 0, 2}) + Reply(3, {}));

    EXPECT_EQ(Exchange(kDeleteSchedule, Bytes{0, 0, 0}), ErrorReply(2, "1"));
    EXPECT_EQ(Exchange(kDeleteSchedule, U32Be(1) + Bytes{9}), Reply(2, Bytes{0, 0, 0, 1}) + Reply(3, {}));
    EXPECT_EQ(engine::CountSchedules(), 1u);
    EXPECT_EQ(machine_root_.Settings().GetKeys("ReportSchedule"), std::vector<std::string>{"2"});
}

TEST_F(ScheduleRequestsTest, AScheduleTheSettingsFileCannotKeepIsAnsweredZeroAsSent) {
    Header header;
    header.title = "Two\nlines";
    const Bytes data = HeaderBytes(header) + Text(Params(1) + " 42");
    EXPECT_EQ(Exchange(kSaveSchedule, data, 3), Reply(4, U32Be(0) + HeaderBytes(header) + Text(Params(1) + " 42")) + Reply(5, {}));
    EXPECT_EQ(engine::CountSchedules(), 0u);
}

}  // namespace
}  // namespace engine_test
