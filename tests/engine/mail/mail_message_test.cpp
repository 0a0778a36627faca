// Composing the administrator's mail: the whole message byte for byte under a fixed clock and time
// zone, the header values that are refused, and the recipient texts of the SMTP client.

#include "engine/mail/mail_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/time_now.h"
#include "engine/mail/mail_settings.h"
#include "engine/mail/smtp_client.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/mail/mail_fixture.h"
#include "tests/support/time_zone.h"

namespace engine_test {
namespace {

namespace rt = platform::runtime;

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return "host";
    return name;
}

// A fixed clock and the central European zone.
class MailClockTest : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        engine::ForgetTimeNow();
    }
    void TearDown() override {
        engine::ForgetTimeNow();
        MailTest::TearDown();
    }
    void SetTime(std::int64_t unix_seconds) {
        clock_->SetSystemTime(rt::UnixSecondsToFileTime(unix_seconds));
        engine::ForgetTimeNow();
    }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
};

// The counter of a Message-ID text made now.
unsigned CounterOf(const std::string& id) {
    const std::size_t dot = id.find('.');
    return static_cast<unsigned>(std::stoul(id.substr(dot + 1)));
}

TEST(SmtpRecipients, split_at_commas_and_blanks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(engine::SplitRecipients("a@example.org, b@example.org"), (V{"a@example.org", "b@example.org"}));
    EXPECT_EQ(engine::SplitRecipients("a@example.org,,b@example.org"), (V{"a@example.org", "b@example.org"}));
    EXPECT_EQ(engine::SplitRecipients(" a@x\tb@y ,"), (V{"a@x", "b@y"}));
    EXPECT_EQ(engine::SplitRecipients(" , "), V{});
}

TEST(SmtpRecipients, texts_that_could_add_lines_or_addresses_are_refused) {
    EXPECT_TRUE(engine::IsSafeHeaderText("Daily report"));
    EXPECT_FALSE(engine::IsSafeHeaderText("Report\r\nBcc: x@y"));
    EXPECT_FALSE(engine::IsSafeHeaderText("Report\nX"));
    EXPECT_TRUE(engine::AreSafeRecipients("a@example.org, b@example.org"));
    EXPECT_FALSE(engine::AreSafeRecipients("a@example.org>"));
    EXPECT_FALSE(engine::AreSafeRecipients("<a@example.org"));
    EXPECT_FALSE(engine::AreSafeRecipients(std::string("a@x\0", 4)));
    EXPECT_FALSE(engine::AreSafeRecipients("a@x\x7F"));
}

TEST_F(MailClockTest, a_composed_message_has_the_headers_in_order_and_an_encoded_body) {
    SetTime(1783168496);
    machine_root_.WriteSettings(
        "[Email]\nMailServer=mail.example.org\nAdminEmail=admin@example.org\nReturnReceipt=1\n");
    const std::string report = WriteFile("report.txt", "Totals\r\n.hidden\nx=41 caf\xE9\nlast");
    const std::string message = machine_root_.Root() + "/msg.txt";
    ASSERT_TRUE(engine::ComposeMailMessage(message, "a@example.org, b@example.org", "Daily",
                                           "report", report));
    const std::string text = test_support::ReadFile(message);
    const std::size_t id_at = text.find("Message-ID: <") + 13;
    const std::string id = text.substr(id_at, text.find('>', id_at) - id_at);
    EXPECT_EQ(text,
              "Date: Sat, 04 Jul 2026 14:34:56 CEST\n"
              "From: admin@example.org\n"
              "Subject: Daily\n"
              "To: a@example.org, b@example.org\n"
              "Return-receipt-to: admin@example.org\n"
              "Message-ID: <0704126143456." + std::to_string(CounterOf(id)) + "@" + HostName() + ">\n"
              "MIME-Version: 1.0\n"
              "Content-Type: text/plain; charset=iso-8859-1\n"
              "Content-Transfer-Encoding: quoted-printable\n"
              "\n"
              "report\n"
              "\n"
              "Totals\n"
              ".hidden\n"
              "x=3D41 caf=E9\n"
              "last\n");
}

TEST_F(MailClockTest, without_a_sender_subject_or_report_the_defaults_stand) {
    SetTime(920808309);
    machine_root_.WriteSettings("[Email]\nMailServer=127.0.0.1\nReturnReceipt=1\n");
    const std::string message = machine_root_.Root() + "/msg.txt";
    ASSERT_TRUE(engine::ComposeMailMessage(message, "a@example.org", "", "alert", ""));
    const std::string text = test_support::ReadFile(message);
    EXPECT_NE(text.find("\nFrom: Vantrel Service\nSubject: No subject\nTo: a@example.org\nMessage-ID: <"),
              std::string::npos);
    EXPECT_EQ(text.find("Return-receipt-to"), std::string::npos);  // no address to send it to
    EXPECT_EQ(text.substr(text.size() - 8), "\n\nalert\n");
}

TEST_F(MailTest, settings_are_read_at_each_mail) {
    EXPECT_EQ(engine::GetMailServer(), "");
    EXPECT_EQ(engine::GetAdminEmail(), "");
    EXPECT_EQ(engine::GetReturnReceipt(), 0);
    machine_root_.WriteSettings("[Email]\nMailServer=smtp.example.org\nAdminEmail=me@example.org\nReturnReceipt=1\n");
    EXPECT_EQ(engine::GetMailServer(), "smtp.example.org");
    EXPECT_EQ(engine::GetAdminEmail(), "me@example.org");
    EXPECT_EQ(engine::GetReturnReceipt(), 1);
}

TEST_F(MailTest, refused_header_values_and_missing_reports_send_nothing) {
    machine_root_.WriteSettings("[Email]\nMailServer=127.0.0.1\n");
    EXPECT_EQ(engine::MailReport("", "s", "alert", ""), 0);
    EXPECT_EQ(engine::MailReport("a@example.org", "Daily\r\nBcc: x@example.org", "alert", ""), 0);
    EXPECT_EQ(engine::MailReport("a@example.org>", "Daily", "alert", ""), 0);

    const std::string missing = machine_root_.Root() + "/no-such-report.txt";
    EXPECT_EQ(engine::MailReport("a@example.org", "Daily", "report", missing), 0);
    EXPECT_NE(EngineLog().find(":Error: open file " + missing + "\n"), std::string::npos) << EngineLog();

    // Every temporary message file is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

}  // namespace
}  // namespace engine_test
