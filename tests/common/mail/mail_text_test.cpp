// The shared mail texts: the date and identifier under a fixed clock and time zone (the clock in
// force, or a time the caller gives), the quoted-printable body lines, and the code of an SMTP
// server's reply.

#include "common/mail/mail_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "common/mail/smtp_reply.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/time_zone.h"

namespace {

namespace rt = platform::runtime;

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return "host";
    return name;
}

// A fixed clock and the central European zone.
class MailClockTest : public ::testing::Test {
protected:
    void SetTime(std::int64_t unix_seconds) {
        clock_->SetSystemTime(rt::UnixSecondsToFileTime(unix_seconds));
    }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
};

// The counter of a Message-ID text.
unsigned CounterOf(const std::string& id) {
    const std::size_t dot = id.find('.');
    return static_cast<unsigned>(std::stoul(id.substr(dot + 1)));
}

TEST_F(MailClockTest, date_names_the_standard_or_daylight_zone_of_the_local_time) {
    SetTime(920808309);  // 1999-03-07 12:05:09 UTC, winter
    EXPECT_EQ(mail::FormatMailDate(), "Sun, 07 Mar 1999 13:05:09 CET");
    SetTime(1783168496);  // 2026-07-04 12:34:56 UTC, summer
    EXPECT_EQ(mail::FormatMailDate(), "Sat, 04 Jul 2026 14:34:56 CEST");
    // A time the caller gives stands whatever the clock says.
    EXPECT_EQ(mail::FormatMailDate(920808309), "Sun, 07 Mar 1999 13:05:09 CET");
}

TEST_F(MailClockTest, message_ids_count_up_and_carry_the_host_name) {
    SetTime(920808309);
    const std::string first = mail::MakeMessageId();
    const unsigned n = CounterOf(first);
    EXPECT_EQ(first, "030799130509." + std::to_string(n) + "@" + HostName());
    SetTime(1783168496);
    // The year counts from 1900 and takes three digits after 1999.
    EXPECT_EQ(mail::MakeMessageId(), "0704126143456." + std::to_string(n + 1) + "@" + HostName());
    EXPECT_EQ(mail::MakeMessageId(920808309),
              "030799130509." + std::to_string(n + 2) + "@" + HostName());
}

TEST(QuotedPrintable, encodes_the_bytes_a_reader_would_change) {
    struct Case {
        std::string line;
        std::string encoded;
    } cases[] = {
        {"plain text, 100% ASCII!", "plain text, 100% ASCII!"},
        {"http://x/?a=3D1&b=41", "http://x/?a=3D3D1&b=3D41"},
        {"caf\xE9", "caf=E9"},
        {"trailing blank ", "trailing blank=20"},
        {"tab\tinside\t", "tab\tinside=09"},
        {".leading dot", ".leading dot"},
        {"", ""},
        {std::string("nul\0byte", 8), "nul=00byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(mail::EncodeQuotedPrintable(c.line), c.encoded) << c.line;
}

// Decodes quoted-printable text as a reader does.
std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text[i + 1] == '\n') {
            ++i;
        } else {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

TEST(QuotedPrintable, long_lines_are_broken_softly_within_76_characters_and_come_back_whole) {
    std::string line;
    for (int i = 0; i < 300; ++i) line += static_cast<char>(i % 7 == 0 ? 0xE9 : (i % 5 == 0 ? '=' : 'a' + i % 26));
    const std::string encoded = mail::EncodeQuotedPrintable(line);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = encoded.find('\n', start);
        const std::size_t length = (end == std::string::npos ? encoded.size() : end) - start;
        EXPECT_LE(length, 76u);
        if (end == std::string::npos) break;
        EXPECT_EQ(encoded[end - 1], '=');
        start = end + 1;
    }
    EXPECT_EQ(Decode(encoded), line);
}

TEST(SmtpReplies, the_code_of_the_last_complete_line) {
    struct Case {
        std::string text;
        int code;
    } cases[] = {
        {"220 ready\r\n", 220},
        {"220-first\r\n220 second\r\n", 220},
        {"250-a\n250-b\n250 c\n", 250},
        {"220-first\r\n", 0},          // the reply goes on in a later receive
        {"220-first\r\n220 sec", 0},   // its last line has not arrived whole
        {"", 0},
        {"354\r\n", 354},
        {"550 no such user\r\n", 550},
        {"hello\r\n", -1},
        {"2\r\n", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(mail::ReplyCode(c.text), c.code) << c.text;
}

}  // namespace
