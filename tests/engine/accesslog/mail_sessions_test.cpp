// Mail sessions: a client's transaction makes the row's URL from its sender and recipients, the
// message's content types its Type and Subtype, and its subject the row's Subject when the
// setting asks for it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/accesslog/mail_text.h"
#include "engine/core/engine_settings.h"
#include "tests/engine/accesslog/session_fixture.h"

namespace test_sessions {
namespace {

using namespace test_frames;

constexpr uint16_t kSmtp = 25;
constexpr uint8_t kData = kAck | kPsh;

class MailSessions : public SessionTest {
  protected:
    // The client's side of a conversation, then both FINs; every line in a segment of its own.
    void Transcript(const std::vector<std::string>& segments) {
        uint32_t seq = 100;
        ToServer(kSmtp, kSyn, "", seq++);
        ToClient(kSmtp, kSyn | kAck, "", 5000);
        for (const std::string& segment : segments) {
            ToServer(kSmtp, kData, segment, seq);
            seq += static_cast<uint32_t>(segment.size());
            AdvanceSeconds(1);
        }
        ToClient(kSmtp, kAck | kFin, "", 5001);
        ToServer(kSmtp, kAck | kFin, "", seq);
    }
};

TEST_F(MailSessions, a_transaction_gives_sender_and_recipients_and_its_content_kind) {
    Transcript({"EHLO client\r\n", "mail from:<a@x.org>\r\n", "rcpt to:<b@y.org>\r\n",
                "RCPT TO: <\"c>d\"@y.org>\r\n", "DATA\r\n",
                "Subject: quarterly\r\nContent-Type: text/plain\r\n\r\nhello\r\n",
                "content-type : image/png\r\n\r\n....\r\n.\r\n"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].url, "from:<a@x.org>to:<b@y.org>TO: <\"c>d\"@y.org>");
    EXPECT_EQ(rows[0].type, 11);
    EXPECT_EQ(rows[0].subtype, 2) << "text, then an image";
    EXPECT_STREQ(rows[0].subject, "") << "Email Subject is off";
    EXPECT_EQ(rows[0].source, NodeId(kHost));
    EXPECT_EQ(rows[0].destination, NodeId(kSite));
}

TEST_F(MailSessions, further_kinds_make_the_message_mixed) {
    Transcript({"MAIL FROM:<a@x.org>\r\n", "RCPT TO:<b@y.org>\r\n", "DATA\r\n",
                "Content-Type: text/plain\r\n\r\nx\r\n", "Content-Type: image/gif\r\n\r\nx\r\n",
                "Content-Type: audio/basic\r\n\r\nx\r\n.\r\n"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].url, "FROM:<a@x.org>TO:<b@y.org>");
    EXPECT_EQ(rows[0].type, 11);
    EXPECT_EQ(rows[0].subtype, 99);
}

TEST_F(MailSessions, without_content_lines_the_row_keeps_the_connections_type) {
    Transcript({"MAIL FROM:<a@x.org>\r\n", "RCPT TO:<b@y.org>\r\n", "DATA\r\n", "hi\r\n.\r\n"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, 4);
    EXPECT_EQ(rows[0].subtype, 25);
}

TEST_F(MailSessions, the_subject_is_kept_only_with_email_subject_on_and_cut_to_254) {
    engine::Settings().EmailSubject = 1;
    const std::string subject(255, 's');
    Transcript({"MAIL FROM:<a@x.org>\r\n", "RCPT TO:<b@y.org>\r\n", "DATA\r\n",
                "Subject: " + subject + "\r\nSubject: second\r\n\r\nx\r\n.\r\n"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::string(rows[0].subject), subject.substr(0, 254));
}

TEST_F(MailSessions, text_without_line_ends_is_read_from_every_byte) {
    // Where no CR LF remains, each byte on starts a line, so a header further on is still found;
    // bare LF line ends and a long segment without any line end read the same.
    engine::Settings().EmailSubject = 1;
    Transcript({"MAIL FROM:<a@x.org>\r\n", "RCPT TO:<b@y.org>\r\n", "DATA\r\n",
                std::string(1200, 'x') + "\nContent-Type: image/png\nSubject: late"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, 11);
    EXPECT_EQ(rows[0].subtype, 2);
    EXPECT_STREQ(rows[0].subject, "late");
}

TEST_F(MailSessions, each_transaction_is_a_row_and_the_url_keeps_to_254_characters) {
    std::vector<std::string> segments = {"MAIL FROM:<first@x.org>\r\n", "RCPT TO:<b@y.org>\r\n",
                                         "DATA\r\n", "x\r\n.\r\n", "MAIL FROM:<second@x.org>\r\n"};
    std::string expected = "FROM:<second@x.org>";
    for (int i = 0; i < 30; ++i) {
        const std::string to = "TO:<recipient" + std::to_string(i) + "@y.org>";
        segments.push_back("RCPT " + to + "\r\n");
        expected += to;
    }
    Transcript(segments);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].url, "FROM:<first@x.org>TO:<b@y.org>");
    EXPECT_EQ(std::string(rows[1].url), expected.substr(0, 254));
}

TEST(MailText, angle_addresses_are_found_and_copied_with_their_quotes) {
    const struct {
        const char* text;
        bool address;
        const char* copied;  // from the start up to the closing bracket
    } kCases[] = {
        {"<a@b>", true, "<a@b>"},
        {" \t<a@b> rest", true, " \t<a@b>"},
        {"<\"x>y\"@b>", true, "<\"x>y\"@b>"},
        {"<a\\>b>", true, "<a\\>b>"},
        {"<a@b", false, ""},
        {"<a\r\n@b>", false, ""},
        {"a@b", false, ""},
        {"\r\n<a@b>", false, ""},
        {"", false, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto* start = reinterpret_cast<const uint8_t*>(c.text);
        const engine::MailCursor cursor{start, start + std::strlen(c.text), start};
        EXPECT_EQ(engine::IsAngleAddress(cursor, start), c.address);
        char out[16] = "";
        engine::CopyAngleAddress(cursor, start, out, 0, sizeof out);
        EXPECT_STREQ(out, c.copied);
    }
    // What does not fit is cut, and the text stays terminated.
    const char* text = "<abcdefghij>";
    const auto* start = reinterpret_cast<const uint8_t*>(text);
    const engine::MailCursor cursor{start, start + std::strlen(text), start};
    char out[6] = "xy";
    EXPECT_EQ(engine::CopyAngleAddress(cursor, start, out, 2, sizeof out), 5u);
    EXPECT_STREQ(out, "xy<ab");
}

}  // namespace
}  // namespace test_sessions
