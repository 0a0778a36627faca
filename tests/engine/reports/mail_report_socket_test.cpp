// The e-mail report over loopback, byte for byte, on an access log of mail rows: the entries of
// outgoing, incoming and local mail, the per-user views with the local mail domains the
// incoming mail teaches, the row count and MaxRow, rows with and without a subject, the lone
// line feed before the closing empty frame; and every reply read back as the console's mail
// reply parser reads it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/reports/report_lock.h"
#include "tests/engine/reports/mail_map_fixture.h"

namespace reports_test {
namespace {

// The console's reader of a mail reply after the echo, frame by frame: tokens ended by one of
// "=,;:>\n", a frame in a token state starting with one token read and dropped, "Count" and the
// count, then per row sender, receiver, three and two hexadecimal numbers and, after a colon,
// the subject up to the line feed. Complete (0) in the end state at the end of the reply;
// 12 bad format, 14 data after the end, 15 incomplete.
struct ConsoleMailRow {
    std::string sender;
    std::string receiver;
    uint32_t numbers[3] = {};
    uint16_t counts[2] = {};
    std::string subject;
};

class ConsoleMailReader {
  public:
    int code = -1;
    bool subjects = false;
    std::vector<ConsoleMailRow> rows;

    // False when the reply ended the reading with an error. The frame's first token is read
    // on arrival and is the current token of the state it arrives in.
    bool Frame(std::string data) {
        if (code >= 0) return false;
        if (data.rfind("Error", 0) == 0) return Complete(12);
        if (state_ == 0) state_ = 2;
        cursor_ = 0;
        data_ = std::move(data);
        std::string token;
        char separator = 0;
        if (!Next(&token, &separator)) return data_.empty() ? true : Complete(12);
        while (true) {
            if (state_ == 2) {
                if (token != "Count" || separator != ':') return Complete(12);
                if (!Next(&token, &separator)) return Complete(12);
                count_ = std::stoul(token, nullptr, 16);
                state_ = count_ == 0 ? 4 : 3;
            } else if (state_ == 3) {
                ConsoleMailRow row;
                row.sender = token;
                if (!Next(&row.receiver, &separator)) return Complete(12);
                for (uint32_t& n : row.numbers) {
                    if (!Next(&token, &separator)) return Complete(12);
                    n = static_cast<uint32_t>(std::stoul(token, nullptr, 16));
                }
                for (uint16_t& n : row.counts) {
                    if (!Next(&token, &separator)) return Complete(12);
                    n = static_cast<uint16_t>(std::stoul(token, nullptr, 16));
                }
                if (separator == ':') {
                    const size_t end = data_.find('\n', cursor_);
                    if (end == std::string::npos) return Complete(12);
                    row.subject = data_.substr(cursor_, end - cursor_);
                    cursor_ = end + 1;
                    subjects = true;
                }
                rows.push_back(row);
                if (rows.size() == count_) state_ = 4;
            } else if (!token.empty() || separator != '\n') {
                return Complete(14);  // the lone line feed after the rows is all the end state takes
            }
            if (cursor_ >= data_.size()) return true;
            if (!Next(&token, &separator)) return Complete(12);
        }
    }

    void End() {
        if (code < 0) Complete(state_ == 4 ? 0 : 15);
    }

  private:
    bool Complete(int c) {
        code = c;
        return c == 0;
    }

    bool Next(std::string* token, char* separator) {
        if (cursor_ >= data_.size()) return false;
        const size_t end = data_.find_first_of(std::string_view("=,;:>\n\0", 7), cursor_);
        if (end == std::string::npos) return false;
        *token = data_.substr(cursor_, end - cursor_);
        *separator = data_[end];
        cursor_ = end + 1;
        return true;
    }

    int state_ = 0;
    size_t count_ = 0;
    std::string data_;
    size_t cursor_ = 0;
};

ConsoleMailReader Read(const std::vector<std::string>& after_echo) {
    ConsoleMailReader reader;
    for (const std::string& frame : after_echo) {
        if (frame.empty()) break;  // the closing empty frame ends the reply
        reader.Frame(frame);
    }
    reader.End();
    return reader;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

class MailReportSocketTest : public MailMapFixture {
  protected:
    // Outgoing mail with two recipients, incoming mail to a local user, mail between local
    // machines (written with a lower-case tag and stored Subtype 0, which the recordset takes
    // for mail by its URL, and the receiver in other capitals), a reply row beginning "To:" and
    // a web row.
    void AddFixtureRows() {
        AddMail(MailRow(T1, kSales, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>TO:<carl@far.example>",
                        1000, 4, 25, "Quarterly\r\nnumbers"));
        AddMail(MailRow(T2, kNews, kPc2, "FROM:<zed@far.example>TO:<dan@inside.example>", 3000, 11, 0,
                        "Hello: you"));
        AddMail(MailRow(T3, kLab, kAccounting, "from:<eve@inside.example>to:<Dan@Inside.example>", 500, 5, 0));
        AddMail(MailRow(T3 + 1, kNews, kPc2, "To:<dan@inside.example>", 99, 11));
        AddMail(MailRow(T3 + 2, kSales, kShop, "http://www.example.com/", 99, 4, 80));
    }

    static constexpr uint32_t T1 = At(1, 10);
    static constexpr uint32_t T2 = At(1, 20);
    static constexpr uint32_t T3 = At(1, 30);
};

TEST_F(MailReportSocketTest, every_mail_and_recipient_with_and_without_the_subject) {
    AddFixtureRows();
    StartServer();
    params_.BaseCode = 4;
    params_.SortOrder = 0;  // Time

    const std::string ann_bob = "ann@corp.example,bob@far.example," + Hex(T1) + ",3E8,7,0,0";
    const std::string ann_carl = "ann@corp.example,carl@far.example," + Hex(T1) + ",3E8,7,0,0";
    const std::string zed_dan = "zed@far.example,dan@inside.example," + Hex(T2) + ",BB8,7,0,0";
    // The local mail is one incoming entry; its receiver is the book's first spelling.
    const std::string eve_dan = "eve@inside.example,dan@inside.example," + Hex(T3) + ",1F4,7,0,0";
    std::vector<std::string> expected = {"Count:4\n",
                                         ann_bob + ":Quarterly\n",
                                         ann_carl + ":Quarterly\n",
                                         zed_dan + ":Hello: you\n",
                                         eve_dan + ":\n",
                                         "\n",
                                         ""};
    std::vector<std::string> frames = AfterEcho();
    EXPECT_EQ(frames, expected);
    ConsoleMailReader reader = Read(frames);
    EXPECT_EQ(reader.code, 0);
    EXPECT_TRUE(reader.subjects);
    ASSERT_EQ(reader.rows.size(), 4u);
    EXPECT_EQ(reader.rows[2].sender, "zed@far.example");
    EXPECT_EQ(reader.rows[2].receiver, "dan@inside.example");
    EXPECT_EQ(reader.rows[2].numbers[0], T2) << "Time";
    EXPECT_EQ(reader.rows[2].numbers[1], 3000u) << "Volume";
    EXPECT_EQ(reader.rows[2].numbers[2], 7u) << "Duration";
    EXPECT_EQ(reader.rows[2].subject, "Hello: you");
    EXPECT_EQ(reader.rows[3].subject, "");

    // `Email Subject` off: no subjects; descending by volume.
    engine::Settings().EmailSubject = 0;
    params_.SortOrder = 3;
    params_.Flags = 0x4;
    expected = {"Count:4\n", zed_dan + "\n", ann_carl + "\n", ann_bob + "\n", eve_dan + "\n", "\n", ""};
    frames = AfterEcho();
    EXPECT_EQ(frames, expected);
    reader = Read(frames);
    EXPECT_EQ(reader.code, 0);
    EXPECT_FALSE(reader.subjects);
    EXPECT_EQ(reader.rows.size(), 4u);

    // The address book is empty after each run.
    engine::ScopedLock<engine::ReportLockSection> held(engine::ReportLock());
    EXPECT_TRUE(engine::SharedReportState(held).mail_addresses.empty());
}

TEST_F(MailReportSocketTest, per_user_views_follow_the_local_domains_that_incoming_mail_teaches) {
    AddFixtureRows();
    StartServer();
    engine::Settings().EmailSubject = 0;

    // Local users (inside.example is local since zed mailed dan): dan received the incoming
    // mail and the local one, eve sent the local one; ann's domain is not known as local.
    params_.BaseCode = 2;
    params_.SortOrder = 1;
    std::vector<std::string> frames = AfterEcho();
    EXPECT_EQ(frames, (std::vector<std::string>{"Count:2\n", "dan@inside.example,,0,DAC,0,0,2\n",
                                                "eve@inside.example,,0,1F4,0,1,0\n", "\n", ""}));
    ConsoleMailReader reader = Read(frames);
    EXPECT_EQ(reader.code, 0);
    ASSERT_EQ(reader.rows.size(), 2u);
    EXPECT_EQ(reader.rows[0].receiver, "") << "summary rows have no receiver";
    EXPECT_EQ(reader.rows[0].counts[1], 2u);

    // Without intranet mail eve is gone and dan received one mail.
    params_.Options = 0x40000;
    EXPECT_EQ(AfterEcho(), (std::vector<std::string>{"Count:1\n", "dan@inside.example,,0,BB8,0,0,1\n",
                                                     "\n", ""}));
    params_.Options = 0;

    // Remote users: the outgoing mail's recipients received one each, zed sent one; dan and eve
    // are in a local domain and left out. MaxRow 5 announces the 3 there are, MaxRow 2 two.
    params_.BaseCode = 3;
    params_.SortOrder = 2;
    params_.MaxRow = 5;
    const std::vector<std::string> remote = {"Count:3\n", "bob@far.example,,0,3E8,0,0,1\n",
                                             "carl@far.example,,0,3E8,0,0,1\n",
                                             "zed@far.example,,0,BB8,0,1,0\n", "\n", ""};
    frames = AfterEcho();
    EXPECT_EQ(frames, remote);
    EXPECT_EQ(Read(frames).code, 0);
    params_.MaxRow = 2;
    EXPECT_EQ(AfterEcho(), (std::vector<std::string>{"Count:2\n", remote[1], remote[2], "\n", ""}));

    // Sorted again by CountA, descending: zed first; the recipients keep the reverse of their
    // order after the first sort, which was descending too (carl, bob), reversed again.
    params_.MaxRow = 0;
    params_.SortOrder = 6;
    params_.Flags = 0x4;
    EXPECT_EQ(AfterEcho(), (std::vector<std::string>{"Count:3\n", remote[3], remote[1], remote[2], "\n", ""}));
}

TEST_F(MailReportSocketTest, a_range_without_mail_gives_a_zero_count_and_the_frames_that_end_it) {
    AddFixtureRows();
    StartServer();
    params_.Since = static_cast<int32_t>(At(5, 0));
    const std::vector<std::string> frames = AfterEcho();
    EXPECT_EQ(frames, (std::vector<std::string>{"Count:0\n", "\n", ""}));
    EXPECT_EQ(Read(frames).code, 0);
}

TEST_F(MailReportSocketTest, a_query_that_cannot_run_answers_error_4) {
    StartServer();
    engine::CloseAccessLogRecordset();
    engine::TheEngineDatabase().database().Close();
    const std::vector<std::string> frames = Frames(Query());
    EXPECT_EQ(frames, (std::vector<std::string>{std::string("Error:4", 8), ""}))
        << "no echo: the error is the first frame";
}

}  // namespace
}  // namespace reports_test
